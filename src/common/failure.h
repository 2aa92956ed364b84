// A failure that ends a program: the exact text it writes to standard error
// and its exit status. Loading returns one instead of ending the process, so
// that the caller decides what to do with it.
#pragma once

#include <string>

struct Failure {
    std::string message;
    int status;
};
