#include "common/records.h"

#include "common/memory.h"

Transition* new_transition() { return static_cast<Transition*>(xmalloc(sizeof(Transition))); }
