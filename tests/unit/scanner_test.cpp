// Token codes, texts and line counts, which the program's output cannot
// always show.
#include "reader/scanner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "reader/tokens.h"

namespace {

// Feeds the scanner known bytes and checks the code, text and line count of what comes back. Each
// TEST_P case runs twice, reading once from a temporary file and once straight from memory. A case
// calls open() first, which replaces the earlier scanner; then next() copies one token into a Tok,
// and all() gathers them up to TOKEN_END for comparison with a whole list. The last test uses no
// fixture and drives two scanners in turn.
struct Tok {
    int code;
    std::string text;
    bool operator==(const Tok&) const = default;
};

// Lets gtest show the code and text when a comparison fails, instead of the raw bytes of the
// object.
void PrintTo(const Tok& t, std::ostream* os) { *os << "{" << t.code << ", \"" << t.text << "\"}"; }

// Makes `bytes` the scanner's whole input, read from a file (in blocks, as
// the programs read) or straight from memory.
class ScannerTest : public ::testing::TestWithParam<bool> {
protected:
    void TearDown() override { close(); }

    // The scanner goes before the file it was given, so it never holds a closed FILE*. Clearing
    // file_ lets this run again: open() calls it before each new input and TearDown() once more at
    // the end.
    void close() {
        scanner_.reset();
        if (file_ != nullptr) std::fclose(file_);
        file_ = nullptr;
    }

    void open(const std::string& bytes) {
        close();
        // In memory mode the scanner gets a view of this member, not of the argument, which may be
        // a temporary that dies when open() returns.
        bytes_ = bytes;
        if (GetParam()) {
            scanner_ = std::make_unique<Scanner>(std::string_view(bytes_));
            return;
        }
        file_ = std::tmpfile();
        // ASSERT_NE returns from the function it stands in, so open() has to return void.
        ASSERT_NE(file_, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
        // Writing leaves the position at the end of the file; without going back to the start the
        // scanner would find nothing to read.
        std::rewind(file_);
        scanner_ = std::make_unique<Scanner>(file_);
    }

    // The member hides the free function of the same name, so the call needs the leading :: to
    // reach it.
    int yylex() { return ::yylex(*scanner_); }
    const char* yytext() const { return scanner_->yytext; }
    int yyleng() const { return scanner_->yyleng; }
    int line_count() const { return scanner_->line_count; }

    Tok next() {
        int code = yylex();
        // The byte just past a token must be zero. At the end the check looks at the first byte
        // instead, because the text must be empty there.
        EXPECT_EQ(yytext()[code == TOKEN_END ? 0 : yyleng()], '\0') << "text not zero-terminated";
        // Built from pointer and length, since a token may itself contain a zero byte that would
        // cut a C string short.
        return {code, code == TOKEN_END ? std::string() : std::string(yytext(), yyleng())};
    }

    // Every token up to and including TOKEN_END.
    std::vector<Tok> all(const std::string& bytes) {
        open(bytes);
        std::vector<Tok> tokens;
        for (;;) {
            tokens.push_back(next());
            // Tokens before the end take at least one byte each, so n bytes give at most n + 1
            // tokens with TOKEN_END. For "ab" that is 3, and a fourth stops the loop, so a scanner
            // that never ends fails the comparison instead of hanging.
            if (tokens.back().code == TOKEN_END || tokens.size() > bytes.size() + 1) return tokens;
        }
    }

    std::string bytes_;
    FILE* file_ = nullptr;
    std::unique_ptr<Scanner> scanner_;
};

// The parameter is true for memory and false for a file; the lambda puts that word into the test's
// name.
INSTANTIATE_TEST_SUITE_P(FileOrMemory, ScannerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "memory" : "file"; });

const Tok End{TOKEN_END, ""};
Tok Char(std::string s) { return {TOKEN_CHAR, s}; }
Tok State(std::string s) { return {TOKEN_STATE, s}; }
Tok Comment(std::string s) { return {TOKEN_COMMENT, s}; }
const Tok Newline{TOKEN_NEWLINE, "\n"};
const Tok Comma{TOKEN_COMMA, ","};

TEST_P(ScannerTest, TransitionLine) {
    // Blanks separate tokens but give none themselves, and a lone # is a complete state name.
    EXPECT_EQ(all("(#, a, =, >) -> (#q, +, -)\n"), (std::vector<Tok>{{TOKEN_LPAREN, "("},
                                                                     State("#"),
                                                                     Comma,
                                                                     Char("a"),
                                                                     Comma,
                                                                     {TOKEN_EQUAL, "="},
                                                                     Comma,
                                                                     {TOKEN_COND, ">"},
                                                                     {TOKEN_RPAREN, ")"},
                                                                     {TOKEN_ARROW, "->"},
                                                                     {TOKEN_LPAREN, "("},
                                                                     State("#q"),
                                                                     Comma,
                                                                     {TOKEN_ACTION, "+"},
                                                                     Comma,
                                                                     {TOKEN_ACTION, "-"},
                                                                     {TOKEN_RPAREN, ")"},
                                                                     Newline,
                                                                     End}));
}

TEST_P(ScannerTest, LongestMatchTable) {
    using namespace std::string_literals;
    // Rows with the s suffix contain zero bytes; a plain literal would end at the first one when
    // turned into a std::string.
    const struct {
        std::string bytes;
        std::vector<Tok> tokens;
    } cases[] = {
        {"->>", {{TOKEN_ARROW, "->"}, {TOKEN_COND, ">"}, End}},
        {"-->", {{TOKEN_ACTION, "-"}, {TOKEN_ARROW, "->"}, End}},
        {"- >", {{TOKEN_ACTION, "-"}, {TOKEN_COND, ">"}, End}},
        {"*=+", {{TOKEN_COND, "*"}, {TOKEN_EQUAL, "="}, {TOKEN_ACTION, "+"}, End}},
        {"/x", {Char("/"), Char("x"), End}},
        {"/ /", {Char("/"), Char("/"), End}},
        {"///a // b\n", {Comment("///a // b"), Newline, End}},
        {"// #q (#,a) ->\nx", {Comment("// #q (#,a) ->"), Newline, Char("x"), End}},
        {"##", {State("#"), State("#"), End}},
        {"#a#b", {State("#a"), State("#b"), End}},
        {"#a.b", {State("#a"), Char("."), Char("b"), End}},
        {"#Az_09-", {State("#Az_09"), {TOKEN_ACTION, "-"}, End}},
        {"abc", {Char("a"), Char("b"), Char("c"), End}},
        {"123", {Char("1"), Char("2"), Char("3"), End}},
        {"\xc3\xa9", {Char("\xc3"), Char("\xa9"), End}},
        {"\xff\x80", {Char("\xff"), Char("\x80"), End}},
        {")\r\n", {{TOKEN_RPAREN, ")"}, Char("\r"), Newline, End}},
        {"\v\f", {Char("\v"), Char("\f"), End}},
        {" \t \t\n", {Newline, End}},
        {"", {End}},
        {"x\0y"s, {Char("x"), Char("\0"s), Char("y"), End}},
        {"#ab\0#"s, {State("#ab"), Char("\0"s), State("#"), End}},
        {" \0 "s, {Char("\0"s), End}},
        {"//a\0b\nc"s, {Comment("//a\0b"s), Newline, Char("c"), End}},
        // The last token of a file without a final newline is returned whole.
        {"(#abc", {{TOKEN_LPAREN, "("}, State("#abc"), End}},
        {"x // end", {Char("x"), Comment("// end"), End}},
        {"a -", {Char("a"), {TOKEN_ACTION, "-"}, End}},
        {"a /", {Char("a"), Char("/"), End}},
        {"#  ", {State("#"), End}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(all(c.bytes), c.tokens) << "input: " << ::testing::PrintToString(c.bytes);
    }
}

TEST_P(ScannerTest, ZeroByteCharHasLengthOneAndEmptyText) {
    // The explicit length 3 keeps the bytes after the zero.
    open(std::string("x\0y", 3));
    EXPECT_EQ(yylex(), TOKEN_CHAR);
    EXPECT_EQ(yylex(), TOKEN_CHAR);
    // Only the length tells this character from empty text: byte 0 is the token and byte 1 its
    // terminator.
    EXPECT_EQ(yyleng(), 1);
    EXPECT_EQ(yytext()[0], '\0');
    EXPECT_EQ(yytext()[1], '\0');
    EXPECT_EQ(yylex(), TOKEN_CHAR);
    EXPECT_STREQ(yytext(), "y");
}

TEST_P(ScannerTest, LineCountAdvancesWithTheNewlineToken) {
    open("a\nb\n\n  c");
    EXPECT_EQ(line_count(), 1);
    yylex();  // a
    EXPECT_EQ(line_count(), 1);
    EXPECT_EQ(yylex(), TOKEN_NEWLINE);
    EXPECT_EQ(line_count(), 2);
    yylex();  // b
    EXPECT_EQ(line_count(), 2);
    // These two calls take the newline after b and that of the empty line, moving the count from 2
    // to 4.
    yylex();
    yylex();
    EXPECT_EQ(line_count(), 4);
    EXPECT_EQ(next(), Char("c"));
    EXPECT_EQ(next(), End);
    EXPECT_EQ(line_count(), 4);
}

TEST_P(ScannerTest, EndRepeatsWithEmptyText) {
    open("#q");
    EXPECT_EQ(next(), State("#q"));
    // Asking again after the end must give the end again, with no remains of "#q" in the text.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(yylex(), TOKEN_END);
        EXPECT_EQ(yytext()[0], '\0');
        EXPECT_EQ(yytext()[1], '\0');
    }
    EXPECT_EQ(line_count(), 1);
}

TEST_P(ScannerTest, EmptyFile) {
    open("");
    EXPECT_EQ(yylex(), TOKEN_END);
    EXPECT_EQ(yytext()[0], '\0');
    EXPECT_EQ(line_count(), 1);
}

TEST_P(ScannerTest, LongTokensAreWhole) {
    // The comment is 20000 bytes and the name 40000, both longer than an 8192-byte block. The
    // comment comes again last, where no newline ends it.
    const std::string comment = "//" + std::string(19998, 'c');
    const std::string name = "#" + std::string(39999, 'n');
    EXPECT_EQ(all(comment + "\n" + name + "\n" + comment),
              (std::vector<Tok>{Comment(comment), Newline, State(name), Newline, Comment(comment), End}));
    EXPECT_EQ(line_count(), 3);
}

TEST_P(ScannerTest, TokenAcrossBlockBoundary) {
    // Bytes 8192 and 8193 (counting from 1) belong to one state name, and an
    // arrow is split by the boundary of the second block.
    for (std::size_t pad : {8188u, 8189u, 8190u, 8191u, 8192u, 16382u, 16383u}) {
        // With 8188 spaces the name takes bytes 8189 to 8193, so the first 8192 bytes end between
        // c and d; with 8191 only the # comes before that point. The 20000 spaces further on make
        // skipped blanks cross blocks too.
        const std::string bytes = std::string(pad, ' ') + "#abcd->(" + std::string(20000, ' ') + "x";
        EXPECT_EQ(all(bytes),
                  (std::vector<Tok>{State("#abcd"), {TOKEN_ARROW, "->"}, {TOKEN_LPAREN, "("}, Char("x"), End}))
            << "padding " << pad;
    }
}

TEST_P(ScannerTest, ManyLinesCountEveryNewline) {
    std::string bytes;
    // Each line has two state names, "#s" with its number and the lone #, hence 10000 states for
    // 5000 newlines. The trailing comment is one token and adds no state.
    for (int i = 0; i < 5000; ++i) bytes += "(#s" + std::to_string(i) + ", a, *, *) -> (#, +, -) // line\n";
    open(bytes);
    int newlines = 0, states = 0;
    for (int code; (code = yylex()) != TOKEN_END;) {
        newlines += code == TOKEN_NEWLINE;
        states += code == TOKEN_STATE;
    }
    EXPECT_EQ(newlines, 5000);
    EXPECT_EQ(states, 10000);
    EXPECT_EQ(line_count(), 5001);
}

// Two scanners open at once keep their own buffers, positions and lines.
TEST(Scanners, TwoAtOnce) {
    // The calls below alternate between a and b, so anything the two shared would show up as a
    // wrong token, text or line.
    Scanner a(std::string_view("(#a\n#b"));
    Scanner b(std::string_view("x\n\n#c"));
    EXPECT_EQ(yylex(a), TOKEN_LPAREN);
    EXPECT_EQ(yylex(b), TOKEN_CHAR);
    EXPECT_EQ(yylex(a), TOKEN_STATE);
    EXPECT_STREQ(a.yytext, "#a");
    EXPECT_EQ(yylex(b), TOKEN_NEWLINE);
    EXPECT_EQ(yylex(b), TOKEN_NEWLINE);
    EXPECT_EQ(yylex(a), TOKEN_NEWLINE);
    EXPECT_EQ(yylex(b), TOKEN_STATE);
    EXPECT_STREQ(b.yytext, "#c");
    EXPECT_EQ(yylex(a), TOKEN_STATE);
    EXPECT_STREQ(a.yytext, "#b");
    // One newline was read from a and two from b, each count starting at 1.
    EXPECT_EQ(a.line_count, 2);
    EXPECT_EQ(b.line_count, 3);
    EXPECT_EQ(yylex(a), TOKEN_END);
    EXPECT_EQ(yylex(b), TOKEN_END);
}

}  // namespace
