// Machines for the prover's tests, from a description's text or its file,
// loaded with their cautions dropped.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/output.h"
#include "common/read_file.h"
#include "machine/machine.h"
#include "reader/load.h"

// The machine of `text`, with its selection tables when `tables`; none when
// it does not load.
inline std::optional<Machine> machine_of_text(const std::string& text, bool tables = false) {
    std::string ignored;
    Output sink = string_output(ignored);
    Loaded loaded = load_from_bytes(text, {&sink, &sink, false});
    if (loaded.failure) return std::nullopt;
    if (tables) build_selection(loaded.machine);
    return std::move(loaded.machine);
}

// The machine of `text`, which the test expects to load; `what` names it
// when it does not.
inline Machine machine_that_loads(const std::string& text, bool tables, const std::string& what) {
    std::optional<Machine> machine = machine_of_text(text, tables);
    EXPECT_TRUE(machine) << what;
    return machine ? std::move(*machine) : Machine{};
}

// The machine of the file at `path`, which the test expects to load.
inline Machine machine_of_file(const std::string& path, bool tables = false) {
    std::string bytes;
    EXPECT_TRUE(read_file(path.c_str(), bytes)) << path;
    return machine_that_loads(bytes, tables, path);
}
