/*
 * Keeps one process-wide check; setting nullptr turns it off again.
 */
#include "common/stop.h"

constinit StopCheck stop_check = nullptr;

void set_stop_check(StopCheck check) { stop_check = check; }

void check_stop() {
    if (stop_check != nullptr) stop_check();
}
