/*
 * Gives TESTS one interface whether or not the input can seek. open_tests decides which it is, and
 * read_tests_at then starts a reader at a given place in the stream or the stored text. Readings
 * of a seekable file share one stream, so one has to be finished with before the next begins.
 */
#include "check/tests_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/read_file.h"

namespace {

[[noreturn]] void fail_reading(const char* path) {
    // `errno` must still be that of the failed call, so nothing that could change it may come in
    // between.
    end_with({"ctrsim-check: cannot read " + std::string(path) + ": " + std::strerror(errno) + "\n", exit_usage});
}

}  // namespace

TestsFile open_tests(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr)
        end_with({"ctrsim-check: cannot open " + std::string(path) + ": " + std::strerror(errno) + "\n", exit_usage});
    TestsFile tests{path, in, {}};
    // Asking for the current position moves nothing, but fails on a pipe.
    if (lseek(fileno(in), 0, SEEK_CUR) < 0) {
        if (!read_stream(in, tests.text)) fail_reading(path);
        std::fclose(in);
        // A null stream is the sign for read_tests_at to use `text`.
        tests.in = nullptr;
    }
    return tests;
}

TestReader read_tests_at(TestsFile& tests, const TestsPlace& at) {
    TestReader reader;
    if (tests.in == nullptr) {
        reader = read_tests_in(std::string_view(tests.text).substr(at.offset));
    } else {
        // Seeking also clears the end-of-file state that an earlier full reading left on the
        // stream.
        if (std::fseek(tests.in, static_cast<long>(at.offset), SEEK_SET) != 0) fail_reading(tests.path);
        reader = read_tests_from(tests.in);
    }
    reader.offset = at.offset;
    reader.line = at.line;
    return reader;
}

void end_if_unread(const TestsFile& tests, const TestReader& reader) {
    // next_test returns `end` for a read error as well, so the flag is what tells the two apart.
    if (reader.failed) fail_reading(tests.path);
}

void report_malformed(const TestsFile& tests, const TestListError& error) {
    out_text(standard_error(), format_test_error(tests.path, error));
}

void check_every_line(TestsFile& tests) {
    TestReader reader = read_tests_at(tests, {});
    TestCase test;
    TestListError error;
    bool malformed = false;
    for (TestRead read; (read = next_test(reader, test, error)) != TestRead::end;) {
        // The loop goes on after a malformed line, so one run reports them all.
        if (read != TestRead::malformed) continue;
        report_malformed(tests, error);
        malformed = true;
    }
    end_if_unread(tests, reader);
    if (malformed) end_program(exit_usage);
}
