// What every harness does with the fuzzer's bytes: read them from the file
// named on the command line, take a few header bytes as numbers, and cut
// the rest into fields at the line "%%". A finding is a failed oracle:
// the harness names it and aborts, which the fuzzer saves as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/read_file.h"

struct FuzzInput {
    std::string bytes;
    std::string_view header;  // the first bytes, as many as asked for (fewer in a short input)
    std::vector<std::string_view> fields;

    // Header byte `i`, or 0 past the end.
    unsigned byte(std::size_t i) const { return i < header.size() ? static_cast<unsigned char>(header[i]) : 0; }
    // Field `i`, or empty past the end.
    std::string_view field(std::size_t i) const { return i < fields.size() ? fields[i] : std::string_view(); }
};

constexpr std::string_view field_separator = "\n%%\n";

// Reads argv[1] (the file the fuzzer writes) and cuts it: `header_size`
// bytes, then the fields; the last field takes the rest.
inline FuzzInput read_fuzz_input(int argc, char** argv, std::size_t header_size, std::size_t field_count) {
    FuzzInput in;
    if (argc != 2 || !read_file(argv[1], in.bytes)) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        std::exit(2);
    }
    std::string_view rest = in.bytes;
    in.header = rest.substr(0, header_size);
    rest.remove_prefix(in.header.size());
    while (in.fields.size() + 1 < field_count) {
        const std::size_t at = rest.find(field_separator);
        if (at == std::string_view::npos) break;
        in.fields.push_back(rest.substr(0, at));
        rest.remove_prefix(at + field_separator.size());
    }
    in.fields.push_back(rest);
    return in;
}

// Ends the run as a crash, with what went wrong.
[[noreturn]] inline void finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

inline void expect(bool holds, const std::string& what) {
    if (!holds) finding(what);
}
