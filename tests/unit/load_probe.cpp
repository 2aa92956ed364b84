// load_probe FILE...: loads each description from its file and again from
// its bytes in memory, with the listings on, and fails unless the two loads
// give the same listings, cautions, failure and status.
#include <cstdio>
#include <string>

#include "common/read_file.h"
#include "reader/load.h"

namespace {

struct Result {
    std::string listing, cautions, failure;
    bool operator==(const Result&) const = default;
};

template <typename LoadFunction>
Result probe(LoadFunction load) {
    Result r;
    Output listing = string_output(r.listing);
    Output cautions = string_output(r.cautions);
    Loaded loaded = load(LoadOptions{&listing, &cautions, true});
    out_flush(listing);
    out_flush(cautions);
    if (loaded.failure) r.failure = loaded.failure->message + " status " + std::to_string(loaded.failure->status);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int differ = 0;
    for (int i = 1; i < argc; ++i) {
        std::string text;
        if (!read_file(argv[i], text)) {
            std::printf("%s: cannot read it\n", argv[i]);
            ++differ;
            continue;
        }
        const Result from_file = probe([&](const LoadOptions& o) { return load_from_file(argv[i], o); });
        const Result from_memory = probe([&](const LoadOptions& o) { return load_from_bytes(text, o); });
        if (!(from_file == from_memory)) {
            std::printf("%s: loads differ\n  file:   %s\n  memory: %s\n", argv[i], from_file.failure.c_str(),
                        from_memory.failure.c_str());
            ++differ;
        }
    }
    std::printf("%d descriptions, %d differ\n", argc - 1, differ);
    return differ == 0 && argc > 1 ? 0 : 1;
}
