// Allocation of transition records, which live until the program exits.
#pragma once

#include "common/tables.h"

Transition* new_transition();
