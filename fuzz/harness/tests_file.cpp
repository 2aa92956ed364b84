// The tests-file reader, fuzzed: the fuzzer's bytes are a tests file. Read
// from memory and from a stream in blocks it must give the same cases and
// errors; every case holds no zero byte and no more bytes than the file, on
// a line after the one before; every error names a line and a column on it;
// and each string written back quoted, with the report's escapes, reads
// back as the same string.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "check/test_list.h"
#include "common/escape.h"
#include "fuzz_input.h"

namespace {

struct Item {
    TestRead read;
    int line;
    bool accept;
    std::string text;
    std::size_t column;
    std::string message;

    bool operator==(const Item&) const = default;
};

std::vector<Item> read_all(TestReader reader) {
    std::vector<Item> items;
    TestCase test{};
    TestListError error{};
    for (TestRead read; (read = next_test(reader, test, error)) != TestRead::end;) {
        if (read == TestRead::test)
            items.push_back({read, test.line, test.expect_accept, std::string(test.text), 0, ""});
        else
            items.push_back({read, error.line, false, "", error.column, error.message});
    }
    return items;
}

}  // namespace

int main(int argc, char** argv) {
    const FuzzInput in = read_fuzz_input(argc, argv, 0, 1);
    const std::string_view text = in.field(0);
    const std::vector<Item> in_memory = read_all(read_tests_in(text));

    std::string copy(text);
    FILE* stream = fmemopen(copy.data(), copy.size(), "r");
    if (stream != nullptr) {  // fmemopen refuses an empty buffer on some systems
        const std::vector<Item> from_stream = read_all(read_tests_from(stream));
        std::fclose(stream);
        expect(from_stream == in_memory, "a stream and memory read differently");
    }

    int last_line = 0;
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    for (const Item& item : in_memory) {
        expect(item.line > last_line && item.line <= lines, "a line out of order or past the end");
        last_line = item.line;
        if (item.read == TestRead::malformed) {
            expect(item.column >= 1 && !item.message.empty(), "an error without a column or a message");
            continue;
        }
        expect(item.text.size() <= text.size() && item.text.find('\0') == std::string::npos,
               "a string ctrsim cannot run");
        const std::string line =
            std::string(item.accept ? "accept" : "reject") + " \"" + escape_bytes(item.text) + "\"\n";
        const std::vector<Item> again = read_all(read_tests_in(line));
        expect(again.size() == 1 && again[0].read == TestRead::test && again[0].text == item.text &&
                   again[0].accept == item.accept,
               "a string written back quoted reads differently: " + line);
    }
    return 0;
}
