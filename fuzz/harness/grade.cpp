// ctrsim-grade on hostile submissions, fuzzed: the fuzzer's bytes give the
// reference (field 0), a tests file (1) and up to eight submissions (2 to
// 9), binary or huge (one of them repeated to 256 KiB), some never
// halting, graded several at once; the header gives the longest string,
// the step bound, the jobs, the format and the alphabet (its size, then its
// bytes at the start of field 1). The reference itself is graded too.
// ctrsim-grade runs in a child of the harness, as the program does: it must
// end with one of its statuses, 3 exactly when the reference does not load
// and 2 when a tests line is malformed or the class has no symbol at all; a
// gradebook then has every submission, is valid JSON in that format, and
// the reference's copy loses no point. With FUZZ_SHOW set, the harness
// shows the gradebook and the messages on standard error, for looking into
// a finding.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "check/compare.h"
#include "check/test_list.h"
#include "fuzz_input.h"
#include "json_check.h"
#include "reader/load.h"

int ctrsim_grade_main(int argc, char** argv);

namespace {

// Names as a class hands them in: blanks, quotes, commas, line ends, bytes
// of other encodings.
const char* const submission_names[] = {"plain.ctr",     "with space.ctr", "quote\".ctr",  "comma,.ctr",
                                        "new\nline.ctr", "\xe9t\xe9.ctr",  "\x1b[31m.ctr", "tab\t.ctr"};
constexpr std::size_t huge = 256 * 1024;

void write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read(const std::filesystem::path& path) {
    std::string bytes;
    read_file(path.c_str(), bytes);
    return bytes;
}

// The rows of a CSV text (RFC 4180: a quoted field may hold line ends),
// each as its fields.
std::vector<std::vector<std::string>> csv_rows(std::string_view text) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                rows.back().back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                rows.back().back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            if (i + 1 < text.size()) rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    return rows;
}

// What ctrsim-grade makes of a tests file: malformed, or the bytes of its
// strings (which are symbols of the class's alphabet).
struct TestsRead {
    bool malformed = false;
    std::string bytes;
};

TestsRead read_tests(std::string_view tests) {
    TestsRead result;
    TestReader reader = read_tests_in(tests);
    TestCase test;
    TestListError error;
    for (TestRead read; (read = next_test(reader, test, error)) != TestRead::end;) {
        if (read == TestRead::malformed) return {true, {}};
        result.bytes += test.text;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const FuzzInput in = read_fuzz_input(argc, argv, 5, 10);
    const std::size_t max_length = in.byte(0) % 4;
    const uint64_t max_steps = uint64_t{1} << (4 + in.byte(1) % 12);  // 16 to 32768
    const unsigned flags = in.byte(2);
    const unsigned jobs = 1 + in.byte(3) % 4;
    std::string_view tests = in.field(1);
    const std::string_view alphabet = tests.substr(0, in.byte(4) % 4);
    tests.remove_prefix(alphabet.size());
    const bool json = (flags & 2) != 0;

    char pattern[] = "/tmp/fuzz_grade.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 0;
    const std::filesystem::path work = pattern;
    write(work / "ref.ctr", in.field(0));
    write(work / "t.tests", tests);
    std::vector<std::string> args = {"ctrsim-grade",
                                     "--reference",
                                     (work / "ref.ctr").string(),
                                     "--max-length",
                                     std::to_string(max_length),
                                     "--max-steps",
                                     std::to_string(max_steps),
                                     "--jobs",
                                     std::to_string(jobs)};
    if ((flags & 8) != 0) args.insert(args.end(), {"--tests", (work / "t.tests").string()});
    // The reference's symbols, unless the header names some: a reference that
    // reads many would make too many strings.
    std::string ignored;
    Output sink = string_output(ignored);
    const Loaded reference = load_from_bytes(in.field(0), {&sink, &sink, false});
    std::string symbols(alphabet);
    std::erase(symbols, '\0');  // no zero byte fits in an argument
    if (symbols.empty() && (reference.failure || sorted_symbols(machine_symbols(reference.machine)).size() > 4))
        symbols = "ab";
    if (!symbols.empty()) args.push_back("--alphabet=" + symbols);
    if (json) args.insert(args.end(), {"--format", "json"});
    if ((flags & 4) != 0) args.insert(args.end(), {"--feedback", (work / "feedback").string()});
    args.push_back("--");
    std::size_t submissions = 0;
    for (std::size_t i = 2; i < in.fields.size() && i < 10; ++i) {
        std::string bytes(in.field(i));
        if (i == 2 && (flags & 1) != 0 && !bytes.empty())
            while (bytes.size() < huge) bytes += bytes;
        const std::filesystem::path path = work / submission_names[i - 2];
        write(path, bytes);
        args.push_back(path.string());
        ++submissions;
    }
    const std::filesystem::path copy = work / "reference copy.ctr";
    write(copy, in.field(0));
    args.push_back(copy.string());
    ++submissions;

    std::vector<char*> arg_pointers;
    for (std::string& a : args) arg_pointers.push_back(a.data());
    arg_pointers.push_back(nullptr);
    const std::filesystem::path out = work / "stdout", err = work / "stderr";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // no grading left behind when the fuzzer ends the harness
        std::freopen(out.c_str(), "wb", stdout);
        std::freopen(err.c_str(), "wb", stderr);
        ctrsim_grade_main(static_cast<int>(args.size()), arg_pointers.data());
        std::_Exit(99);  // never reached: the program ends itself
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::string gradebook = read(out), messages = read(err);
    if (std::getenv("FUZZ_SHOW") != nullptr) std::fprintf(stderr, "%s%s", gradebook.c_str(), messages.c_str());
    std::filesystem::remove_all(work);

    expect(WIFEXITED(status),
           "ctrsim-grade was killed by signal " + std::to_string(WTERMSIG(status)) + ":\n" + messages.substr(0, 2000));
    const int code = WEXITSTATUS(status);
    expect(code == 0 || code == 1 || code == 2 || code == 3 || code == 4,
           "ctrsim-grade ended with status " + std::to_string(code) + ":\n" + messages.substr(0, 2000));
    expect((code == 3) == bool(reference.failure), "status 3 is for a reference that does not load");
    if (code == 3) return 0;
    const TestsRead read = (flags & 8) != 0 ? read_tests(tests) : TestsRead{};
    // With no symbol from the alphabet, the reference or the tests, there is
    // no string to grade on: a usage error, not a grade.
    const bool no_symbols = symbols.empty() && machine_symbols(reference.machine).empty() && read.bytes.empty();
    expect((code == 2) == (read.malformed || no_symbols),
           "status 2 without a malformed tests line or a class with no symbols, or none with one:\n" + messages);
    if (code == 2) return 0;
    if (json) {
        expect(valid_json(gradebook), "the JSON gradebook is no valid JSON");
        return 0;
    }
    const auto rows = csv_rows(gradebook);
    expect(rows.size() == submissions + 1, "the gradebook has " + std::to_string(rows.size()) + " rows for " +
                                               std::to_string(submissions) + " submissions");
    const std::vector<std::string>& own = rows.back();
    expect(own.size() == 12 && own[1] == "loaded" && own[5] == "0",
           "the reference's copy loses a point: " + gradebook.substr(gradebook.rfind("reference copy")));
    return 0;
}
