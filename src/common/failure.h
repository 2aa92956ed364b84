// A failure that ends a program: the exact text it writes to standard error
// and its exit status. Loading returns one instead of ending the process, so
// that the caller decides what to do with it.
#pragma once

#include <string>
#include <string_view>

#include "common/escape.h"

struct Failure {
    std::string message;
    int status;
    // The message as a terminal shows it, when it quotes bytes of the input
    // that are not printable: those bytes escaped (escape.h). Empty when the
    // terminal shows `message` itself.
    std::string on_terminal = {};
};

// A failure whose message is `before`, the input bytes `quoted`, then `after`.
inline Failure quoting_failure(const std::string& before, std::string_view quoted, const std::string& after,
                               int status) {
    Failure failure{before + std::string(quoted) + after, status};
    if (!printable(quoted)) failure.on_terminal = before + escape_bytes(quoted) + after;
    return failure;
}
