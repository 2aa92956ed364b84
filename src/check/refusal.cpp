/*
 * Loads a machine description and, when that fails, gathers what a report needs to explain why.
 * load_or_refuse reads the file and passes its bytes to load_bytes_or_refuse, which loads them and
 * runs the linter only after a failed load. Callers must test `refusal` before they use `machine`.
 */
#include "check/refusal.h"

#include <cstdio>

#include "common/exit_status.h"
#include "common/read_file.h"
#include "lint/lint.h"
#include "reader/load.h"

namespace {

// Reads the whole file; the failure as ctrsim reports it when it cannot.
std::optional<Failure> read_description_file(const char* path, std::string& bytes) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) return Failure{"Cannot open " + std::string(path) + " for reading\n", exit_usage};
    // The outcome is kept so that the stream is closed on both paths.
    const bool failed = !read_stream(in, bytes);
    std::fclose(in);
    if (failed) return Failure{"Fatal error: reading the description failed\n", exit_usage};
    return std::nullopt;
}

}  // namespace

MachineOrRefusal load_or_refuse(const char* path, Output& cautions) {
    std::string bytes;
    if (std::optional<Failure> unread = read_description_file(path, bytes)) {
        MachineOrRefusal result;
        // Nothing was read in full, so the refusal carries neither bytes nor diagnostics.
        result.refusal = Refusal{path, std::move(*unread), {}, {}};
        return result;
    }
    return load_bytes_or_refuse(path, std::move(bytes), cautions);
}

MachineOrRefusal load_bytes_or_refuse(const char* path, std::string bytes, Output& cautions) {
    MachineOrRefusal result;
    Loaded loaded = load_from_bytes(bytes, {&cautions, &cautions, false});
    if (!loaded.failure) {
        result.machine = std::move(loaded.machine);
        result.bytes = std::move(bytes);
        return result;
    }
    // ctrsim's status 2 is a failure of the scanner itself, not of the text.
    const int status = loaded.failure->status == 2 ? exit_usage : exit_refused;
    // The linter must run before the bytes are moved into the refusal below.
    std::vector<Diagnostic> diagnostics = lint_description(bytes);
    Failure failure{std::move(loaded.failure->message), status, std::move(loaded.failure->on_terminal)};
    result.refusal = Refusal{path, std::move(failure), std::move(bytes), std::move(diagnostics)};
    return result;
}

std::string refusal_message(const Refusal& refusal) {
    std::string message = refusal.failure.message;
    // Calling back() on an empty string is undefined, hence the first test. At most one newline is
    // removed.
    if (!message.empty() && message.back() == '\n') message.pop_back();
    return message;
}
