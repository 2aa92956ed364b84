// The comparison of two machines, fuzzed: the fuzzer's bytes give the
// longest string (header byte 0), the alphabet (byte 1 its size, then its
// bytes; none: the machines' symbols) and the two descriptions (fields 0
// and 1, the reference first). The strings enumerated with shared prefixes
// on the selection tables and strides must give exactly what running every
// string from the start by the transition lists gives, and every difference
// listed must be one.
#include "check/compare.h"

#include <algorithm>
#include <string>

#include "fuzz_input.h"
#include "reader/load.h"

namespace {

constexpr uint64_t max_steps = 300;
constexpr uint64_t most_strings = 2000;

Loaded load(std::string_view text, bool tables) {
    std::string ignored;
    Output sink = string_output(ignored);
    Loaded loaded = load_from_bytes(text, {&sink, &sink, false});
    if (!loaded.failure && tables) build_selection(loaded.machine);
    return loaded;
}

void expect_same(const Comparison& a, const Comparison& b, const char* what) {
    expect(a.differences == b.differences, std::string(what) + ": the differences listed");
    expect(a.strings == b.strings, std::string(what) + ": the strings compared");
    expect(a.difference_count == b.difference_count, std::string(what) + ": the differences counted");
    expect(a.undecided == b.undecided, std::string(what) + ": the undecided strings");
}

}  // namespace

int main(int argc, char** argv) {
    FuzzInput in = read_fuzz_input(argc, argv, 2, 2);
    const std::string_view alphabet_bytes = in.field(0).substr(0, in.byte(1) % 5);
    in.fields[0].remove_prefix(alphabet_bytes.size());
    Loaded plain[2] = {load(in.field(0), false), load(in.field(1), false)};
    if (plain[0].failure || plain[1].failure) return 0;
    Loaded fast[2] = {load(in.field(0), true), load(in.field(1), true)};

    std::string alphabet =
        sorted_symbols(!alphabet_bytes.empty() ? std::string(alphabet_bytes)
                                               : machine_symbols(plain[0].machine) + machine_symbols(plain[1].machine));
    expect(std::is_sorted(alphabet.begin(), alphabet.end(),
                          [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); }),
           "the alphabet in byte order");
    std::size_t length = in.byte(0) % 6;
    uint64_t strings = 0;
    while (!count_strings(alphabet.size(), length, strings) || strings > most_strings) --length;

    for (const bool all : {false, true}) {
        const Comparison shared =
            compare_sharing_prefixes({fast[0].machine, fast[1].machine, alphabet, length, max_steps, all, 5});
        const Comparison each =
            compare_each_string({plain[0].machine, plain[1].machine, alphabet, length, max_steps, all, 5});
        expect_same(shared, each, all ? "all differences" : "the first difference");
        for (const std::string& text : shared.differences)
            expect(differ(run_to_verdict(plain[0].machine, text, max_steps),
                          run_to_verdict(plain[1].machine, text, max_steps)),
                   "a difference listed that is none");
        if (!all) expect(shared.differences.size() <= 1, "more than the first difference");
    }
    return 0;
}
