#include "common/stop.h"

namespace {

constinit StopCheck stop_check = nullptr;

}  // namespace

void set_stop_check(StopCheck check) { stop_check = check; }

bool stop_check_set() { return stop_check != nullptr; }

void check_stop() {
    if (stop_check != nullptr) stop_check();
}
