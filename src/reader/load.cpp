/*
 * Turns a description into a machine with its tables built. The stream and byte entry points each
 * set up a scanner for the one shared load, and the file entry point goes through the stream one.
 * Failures travel back in Loaded; only load_or_exit acts on them.
 */
#include "reader/load.h"

#include "machine/transition_table.h"
#include "reader/parser.h"
#include "reader/scanner.h"

namespace {

Loaded load(Scanner& scanner, const LoadOptions& options) {
    Loaded loaded;
    // `cautions` is dereferenced even when not verbose, so it must point to an output; `listing`
    // is used only when verbose.
    Reader reader{scanner, loaded.machine, *options.cautions, {}, nullptr, std::nullopt};
    if (!read_description(reader)) {
        loaded.failure = std::move(reader.failure);
        return loaded;
    }
    // Only a line whose source state is a bare "#" sets the start state; "#" as a target alone
    // does not.
    if (loaded.machine.start_state < 0) {
        loaded.failure = Failure{"Error: no transitions from start state\n", 1};
        return loaded;
    }
    // Moves the names out of the registry, so it comes after parsing and before the listing that
    // prints them.
    build_state_table(reader);
    if (options.verbose) print_state_table(loaded.machine, *options.listing);
    loaded.failure = build_transition_table(loaded.machine, reader.transitions);
    if (!loaded.failure && options.verbose) print_transition_table(loaded.machine, *options.listing);
    return loaded;
}

}  // namespace

Loaded load_from_stream(FILE* in, const LoadOptions& options) {
    Scanner scanner(in);
    return load(scanner, options);
}

Loaded load_from_bytes(std::string_view bytes, const LoadOptions& options) {
    Scanner scanner(bytes);
    return load(scanner, options);
}

Loaded load_from_file(const char* path, const LoadOptions& options) {
    FILE* in = std::fopen(path, "r");
    if (in == nullptr) {
        Loaded loaded;
        loaded.failure = Failure{"Cannot open " + std::string(path) + " for reading\n", 1};
        return loaded;
    }
    Loaded loaded = load_from_stream(in, options);
    std::fclose(in);
    return loaded;
}

Machine load_or_exit(const char* path, bool verbose) {
    Loaded loaded = load_from_file(path, {&standard_output(), &standard_error(), verbose});
    if (loaded.failure) end_with(*loaded.failure);
    return std::move(loaded.machine);
}
