// Which machines can run for ever: a cycle of moves that read nothing,
// whatever their conditions; a false "no" would let a loop pass as a run
// that reached the bound, since such machines are run without a loop watch.
#include "machine/silent_cycles.h"

#include <gtest/gtest.h>

#include <string>

#include "reader/load.h"

namespace {

struct Case {
    const char* name;
    const char* description;
    bool cycle;
};

const Case cases[] = {
    {"only reads", "(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n", false},
    {"a chain that reads nothing",
     "(#, , *, *) -> (#1, +, =)\n(#1, , *, *) -> (#2, =, =)\n(#2, a, *, *) -> (#, =, =)\n", false},
    {"a state that reads nothing into itself", "(#, a, *, *) -> (#q, =, =)\n(#q, , >, *) -> (#q, -, =)\n", true},
    {"a cycle of two, found from a later state",
     "(#, a, *, *) -> (#x, =, =)\n(#y, , *, *) -> (#x, =, =)\n"
     "(#x, , *, *) -> (#y, =, =)\n",
     true},
    {"a cycle whose conditions never hold together", "(#, , =, *) -> (#1, +, =)\n(#1, , =, *) -> (#, =, =)\n", true},
    {"a cycle closed by a read is none", "(#, , *, *) -> (#1, =, =)\n(#1, a, *, *) -> (#, =, =)\n", false},
    {"two paths into one state, no cycle",
     "(#, , =, *) -> (#1, =, =)\n(#, , >, *) -> (#2, =, =)\n"
     "(#1, , *, *) -> (#3, =, =)\n(#2, , *, *) -> (#3, =, =)\n",
     false},
};

TEST(SilentCycles, Table) {
    for (const Case& c : cases) {
        std::string ignored;
        Output quiet = string_output(ignored);
        Loaded loaded = load_from_bytes(c.description, {&quiet, &quiet, false});
        ASSERT_FALSE(loaded.failure) << c.name;
        EXPECT_EQ(has_silent_cycle(loaded.machine), c.cycle) << c.name;
    }
}

}  // namespace
