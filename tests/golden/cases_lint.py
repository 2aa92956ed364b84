# ctrsim-lint: every message with its place, its line and its caret; several
# problems in one run; exit statuses.
from golden import case, usage_error

GOOD = b"(#, a, *, *) -> (#q, =, =)\n"
GOOD_B = b"(#, b, *, *) -> (#q, =, =)\n"
NO_START_MESSAGE = (b"no transition leaves the start state '#': ctrsim refuses such a description; "
                    b"add a line that begins with '(#,'")


def diag(place, severity, message, shown=None, marks=None, path=b"m.ctr"):
    """One diagnostic as printed: place is b"LINE:COLUMN" or b"" for the whole file."""
    head = path + b":" + (place + b":" if place else b"") + b" " + severity + b": " + message + b"\n"
    return head if shown is None else head + shown + b"\n" + marks + b"\n"


def err(place, message, shown, marks):
    return diag(place, b"error", message, shown, marks)


def one_line_error(name, line, place, message, marks):
    """A description of one faulty line, which is shown with the caret."""
    return case(name, desc=line + b"\n", stdout=err(place, message, line, marks), status=3)


CASES = [
    # the start of a line
    one_line_error("line starts with neither ( nor //", b"x (#, a, *, *) -> (#, =, =)", b"1:1",
                   b"expected '(' to begin a transition or '//' to begin a comment, found 'x'", b"^"),
    one_line_error("one slash is no comment", b"/ note", b"1:1",
                   b"expected '(' to begin a transition or '//' to begin a comment, found '/'", b"^"),
    case("blank line", desc=GOOD + b"\n" + GOOD_B,
         stdout=err(b"2:1", b"blank lines are not allowed: delete line 2 or make it a // comment", b"", b"^"),
         status=3),
    case("line of blanks and a tab, shown with the tab expanded", desc=GOOD + GOOD_B + b"  \t \n",
         stdout=err(b"3:1", b"blank lines are not allowed: delete line 3 or make it a // comment",
                    b" " * 9, b"^"), status=3),
    case("blank last line", desc=GOOD + b"\n",
         stdout=err(b"2:1", b"blank lines are not allowed: delete line 2 or make it a // comment", b"", b"^"),
         status=3),
    case("byte order mark", desc=b"\xef\xbb\xbf" + GOOD,
         stdout=err(b"1:1", b"the file begins with a byte order mark (bytes EF BB BF): save it as UTF-8 without a BOM",
                    b"\\xEF\\xBB\\xBF(#, a, *, *) -> (#q, =, =)", b"^~~~~~~~~~~~"), status=3),
    # the source state (parser state 0)
    one_line_error("source state without #", b"(q0, a, *, *) -> (#, =, =)", b"1:2",
                   b"expected the source state after '(', such as '#' or '#q', found 'q0'; "
                   b"a state name begins with '#'", b" ^~"),
    one_line_error("no source state", b"(, a, *, *) -> (#, =, =)", b"1:2",
                   b"expected the source state after '(', such as '#' or '#q', found ','", b" ^"),
    # comma, symbol, comma (parser state 2)
    one_line_error("no comma after the source", b"(# a, *, *) -> (#, =, =)", b"1:4",
                   b"expected ',' after the source state '#', found 'a'", b"   ^"),
    one_line_error("two-letter symbol", b"(#, ab, *, *) -> (#, =, =)", b"1:5",
                   b"a symbol is one character; found 'ab'", b"    ^~"),
    one_line_error("arrow as symbol", b"(#, ->, *, *) -> (#, =, =)", b"1:5",
                   b"a symbol is one character; found '->'", b"    ^~"),
    one_line_error("state name as symbol", b"(#, #a, *, *) -> (#, =, =)", b"1:5",
                   b"a symbol is one character; found '#a'", b"    ^~"),
    case("letter of two bytes in UTF-8", desc=b"(#, \xc3\xa9, *, *) -> (#, =, =)\n",
         stdout=err(b"1:5", b"a symbol is one byte; found '\\xC3\\xA9', a character of 2 bytes in UTF-8: "
                    b"use an ASCII character", b"(#, \\xC3\\xA9, *, *) -> (#, =, =)", b"    ^~~~~~~~"), status=3),
    # the diagrams write a move that reads nothing as epsilon; so do students
    *[case(f"{name} for no symbol", desc=b"(#, " + written + b", *, *) -> (#, =, =)\n",
           stdout=err(b"1:5", b"to read nothing, leave the symbol empty: (#q, , =, >)",
                      b"(#, " + shown + b", *, *) -> (#, =, =)", b"    ^" + b"~" * (len(shown) - 1)), status=3)
      for name, written, shown in [("epsilon letter", b"\xce\xb5", b"\\xCE\\xB5"), ("eps", b"eps", b"eps"),
                                   ("epsilon", b"epsilon", b"epsilon")]],
    one_line_error("symbol and condition without a comma", b"(#, a *, *) -> (#, =, =)", b"1:7",
                   b"expected ',' after the symbol 'a', found '*'", b"      ^"),
    one_line_error("line ends after the first comma", b"(#,", b"1:4",
                   b"expected a symbol or ',' (for no symbol), found the end of the line", b"   ^"),
    case("file ends inside a line", desc=b"(#, a",
         stdout=err(b"1:6", b"expected ',' after the symbol 'a', found the end of the file", b"(#, a", b"     ^"),
         status=3),
    case("zero byte as symbol is a warning only", desc=b"(#, \0, *, *) -> (#, =, =)\n",
         stdout=diag(b"1:5", b"warning",
                     b"a zero byte in the symbol position counts as no symbol; leave the position empty instead",
                     b"(#, \\x00, *, *) -> (#, =, =)", b"    ^~~~")),
    # the conditions (parser states 1 and 3)
    one_line_error("unknown condition", b"(#, a, <, *) -> (#, =, =)", b"1:8",
                   b"unknown condition '<': use '=', '>' or '*'", b"       ^"),
    one_line_error("a word as condition", b"(#, a, zero, *) -> (#, =, =)", b"1:8",
                   b"unknown condition 'zero': use '=', '>' or '*'", b"       ^~~~"),
    one_line_error("action as second condition", b"(#, a, *, +) -> (#, =, =)", b"1:11",
                   b"unknown condition '+': use '=', '>' or '*'", b"          ^"),
    one_line_error("no condition on c1", b"(#, a, , *) -> (#, =, =)", b"1:8",
                   b"expected the condition on c1 ('=', '>' or '*'), found ','", b"       ^"),
    one_line_error("no comma between the conditions", b"(#, a, >= *) -> (#, =, =)", b"1:9",
                   b"expected ',' after the condition on c1, found '='", b"        ^"),
    # ) -> ( target (parser state 4)
    one_line_error("missing ) after the conditions", b"(#, a, *, * -> (#, =, =)", b"1:13",
                   b"expected ')' after the condition on c2, found '->'", b"            ^~"),
    one_line_error("arrow written apart", b"(#, a, *, *) - > (#, =, =)", b"1:14",
                   b"expected '->' after ')', found '-': write '->' with nothing between '-' and '>'", b"             ^"),
    one_line_error("no arrow", b"(#, a, *, *) (#, =, =)", b"1:14", b"expected '->' after ')', found '('",
                   b"             ^"),
    one_line_error("no ( before the target", b"(#, a, *, *) -> #, =, =)", b"1:17",
                   b"expected '(' after '->', found '#'",
                   b"                ^"),
    one_line_error("target without #", b"(#, a, *, *) -> (q, =, =)", b"1:18",
                   b"expected the target state after '(', such as '#' or '#q', found 'q'; "
                   b"a state name begins with '#'", b"                 ^"),
    # the actions (parser states 5 and 6)
    one_line_error("no comma after the target", b"(#, a, *, *) -> (#q =, =)", b"1:21",
                   b"expected ',' after the target state '#q', found '='", b"                    ^"),
    one_line_error("condition as action", b"(#, a, *, *) -> (#, >, =)", b"1:21",
                   b"unknown action '>': use '+', '-' or '='", b"                    ^"),
    one_line_error("no comma between the actions", b"(#, a, *, *) -> (#, = =)", b"1:23",
                   b"expected ',' after the action on c1, found '='", b"                      ^"),
    one_line_error("no action on c2", b"(#, a, *, *) -> (#, =, )", b"1:24",
                   b"expected the action on c2 ('+', '-' or '='), found ')'", b"                       ^"),
    # ) [comment] newline (parser state 7)
    one_line_error("third action", b"(#, a, *, *) -> (#, =, =, =)", b"1:25",
                   b"expected ')' after the action on c2, found ','", b"                        ^"),
    one_line_error("more after the line", b"(#, a, *, *) -> (#, =, =) x", b"1:27",
                   b"expected the end of the line after ')', found 'x'", b"                          ^"),
    case("last line without newline", desc=GOOD + b"(#q, b, *, *) -> (#, =, =)",
         stdout=err(b"2:27", b"the last line has no newline at its end", b"(#q, b, *, *) -> (#, =, =)",
                    b" " * 26 + b"^"), status=3),
    case("last line a comment without newline", desc=GOOD + b"// end",
         stdout=err(b"2:7", b"the last line has no newline at its end", b"// end", b"      ^"), status=3),
    # Windows line endings
    case("carriage return before the newline", desc=b"(#, a, *, *) -> (#, =, =)\r\n",
         stdout=err(b"1:26", b"this line ends in a carriage return: the file has Windows line endings; "
                    b"save it with LF endings or run dos2unix", b"(#, a, *, *) -> (#, =, =)\\x0D",
                    b" " * 25 + b"^~~~"), status=3),
    case("carriage return as the whole line", desc=GOOD + b"\r\n",
         stdout=err(b"2:1", b"this line ends in a carriage return: the file has Windows line endings; "
                    b"save it with LF endings or run dos2unix", b"\\x0D", b"^~~~"), status=3),
    case("carriage return where the symbol goes", desc=b"(#,\r\n",
         stdout=err(b"1:4", b"this line ends in a carriage return: the file has Windows line endings; "
                    b"save it with LF endings or run dos2unix", b"(#,\\x0D", b"   ^~~~"), status=3),
    case("comment lines may end in a carriage return", desc=b"// note\r\n" + GOOD),
    # bytes that are not printable are escaped, tabs expanded
    case("control byte and tabs before the error", desc=b"(#,\ta,\t*, *) -> (#, \x01, =) // \x7f\n",
         stdout=err(b"1:21", b"unknown action '\\x01': use '+', '-' or '='",
                    b"(#,     a,      *, *) -> (#, \\x01, =) // \\x7F", b" " * 29 + b"^~~~"), status=3),
    # conflicts: both lines, the state, the symbol and the condition in words
    case("conflict with its condition in words",
         desc=b"(#, b, >, =) -> (#b, -, =)\n(#b, b, >, *) -> (#b, -, =)\n// then\n(#b, b, *, =) -> (#, =, =)\n",
         stdout=err(b"4:1", b"lines 2 and 4 can both fire in #b reading 'b' when c1 > 0 and c2 = 0",
                    b"(#b, b, *, =) -> (#, =, =)", b"^~~~~~~~~~~~~"), status=3),
    case("conflict of two lines reading nothing, whatever the counters",
         desc=b"(#, , *, *) -> (#, =, =)\n(#,, *, *) -> (#q, +, =)\n",
         stdout=err(b"2:1", b"lines 1 and 2 can both fire in # reading nothing", b"(#,, *, *) -> (#q, +, =)",
                    b"^~~~~~~~~~"), status=3),
    case("three lines alike: each with the nearest one before it",
         desc=b"(#, a, *, *) -> (#, +, =)\n(#, a, *, >) -> (#, =, =)\n(#, a, >, *) -> (#, =, =)\n",
         stdout=err(b"2:1", b"lines 1 and 2 can both fire in # reading 'a' when c2 > 0", b"(#, a, *, >) -> (#, =, =)",
                    b"^~~~~~~~~~~~")
         + err(b"3:1", b"lines 2 and 3 can both fire in # reading 'a' when c1 > 0 and c2 > 0",
               b"(#, a, >, *) -> (#, =, =)", b"^~~~~~~~~~~~"), status=3),
    case("no conflict: = against >, another symbol, another state",
         desc=b"(#, a, =, *) -> (#q, =, =)\n(#, a, >, *) -> (#q, =, =)\n(#, b, =, *) -> (#q, =, =)\n"
              b"(#q, a, =, *) -> (#, =, =)\n"),
    # the decrement cautions
    case("both cautions, c1 first",
         desc=b"(#, a, =, *) -> (#, -, -)\n",
         stdout=diag(b"1:21", b"warning", b"this decrement of c1 always meets zero: the condition '=' means c1 is 0 "
                     b"here, and '-' leaves a zero counter at 0", b"(#, a, =, *) -> (#, -, -)", b" " * 20 + b"^")
         + diag(b"1:24", b"warning", b"this decrement of c2 may meet zero: the condition '*' lets c2 be 0 here, and "
                b"'-' then leaves it at 0; use '>' to decrement only a counter above zero",
                b"(#, a, =, *) -> (#, -, -)", b" " * 23 + b"^")),
    case("no caution for > with -", desc=b"(#, a, >, >) -> (#, -, -)\n"),
    # no start state
    case("empty description", stdout=diag(b"", b"error", NO_START_MESSAGE), status=3),
    case("start state only as a target", desc=b"// a machine\n(#q, a, *, *) -> (#, =, =)\n",
         stdout=diag(b"", b"error", NO_START_MESSAGE), status=3),
    case("no start state named while a broken line may be one",
         desc=b"(q, a, *, *) -> (#, =, =)\n",
         stdout=err(b"1:2", b"expected the source state after '(', such as '#' or '#q', found 'q'; "
                    b"a state name begins with '#'", b"(q, a, *, *) -> (#, =, =)", b" ^"), status=3),
    # unreachable states, and a symbol that wins over nothing
    case("unreachable states",
         desc=b"(#, a, *, *) -> (#q, =, =)\n(#q, b, *, *) -> (#, =, =)\n(#r, a, *, *) -> (#s, =, =)\n",
         stdout=diag(b"3:2", b"warning", b"state #r is never reached: no chain of transitions leads to it from '#'",
                     b"(#r, a, *, *) -> (#s, =, =)", b" ^~")
         + diag(b"3:19", b"warning", b"state #s is never reached: no chain of transitions leads to it from '#'",
                b"(#r, a, *, *) -> (#s, =, =)", b" " * 18 + b"^~")),
    case("the symbol wins over nothing",
         desc=b"(#, a, >, *) -> (#, =, =)\n(#, , *, =) -> (#q, =, =)\n(#, b, =, >) -> (#, =, =)\n",
         stdout=diag(b"1:1", b"note", b"when # reads 'a' with c1 > 0 and c2 = 0, this line is taken and line 2, "
                     b"which reads nothing, is not (the symbol wins)", b"(#, a, >, *) -> (#, =, =)", b"^~~~~~~~~~~~")),
    # several problems in one run, in the order of their lines
    case("several problems at once",
         desc=b"// a^n b^n, with mistakes\n"
              b"(#, a, *, =) -> (#, +, =)\n"
              b"(#, ab, >, =) -> (#b, -, =)\n"
              b"\n"
              b"(#b, b, >, = -> (#b, -, =)\n"
              b"(#b, , =, *) -> (#b, =, -)\n"
              b"(#, a, *, *) -> (#, =, =)\n"
              b"(#b, b, >, =) -> (#b, -, =) // last",
         stdout=err(b"3:5", b"a symbol is one character; found 'ab'", b"(#, ab, >, =) -> (#b, -, =)", b"    ^~")
         + err(b"4:1", b"blank lines are not allowed: delete line 4 or make it a // comment", b"", b"^")
         + err(b"5:14", b"expected ')' after the condition on c2, found '->'", b"(#b, b, >, = -> (#b, -, =)",
               b" " * 13 + b"^~")
         + diag(b"6:25", b"warning", b"this decrement of c2 may meet zero: the condition '*' lets c2 be 0 here, and "
                b"'-' then leaves it at 0; use '>' to decrement only a counter above zero",
                b"(#b, , =, *) -> (#b, =, -)", b" " * 24 + b"^")
         + err(b"7:1", b"lines 2 and 7 can both fire in # reading 'a' when c2 = 0", b"(#, a, *, *) -> (#, =, =)",
               b"^~~~~~~~~~~~")
         + err(b"8:36", b"the last line has no newline at its end", b"(#b, b, >, =) -> (#b, -, =) // last",
               b" " * 35 + b"^"), status=3),
    # exit statuses and files
    case("clean description: no output", desc=GOOD + b"(#q, , *, *) -> (#q, =, =)\n"),
    case("two files, each with its own name", desc=GOOD, files={"b.ctr": b"(#, a, *, *) -> (#, =, ="},
         args=("{desc}", "b.ctr"),
         stdout=diag(b"1:25", b"error", b"expected ')' after the action on c2, found the end of the file",
                     b"(#, a, *, *) -> (#, =, =", b" " * 24 + b"^", path=b"b.ctr"), status=3),
    case("a file that cannot be read: status 2, and the others are still linted", desc=b"(#, a, +, *)\n",
         args=("missing.ctr", "{desc}", "dir"), dirs=("dir",),
         stdout=err(b"1:8", b"unknown condition '+': use '=', '>' or '*'", b"(#, a, +, *)", b"       ^"),
         stderr=b"ctrsim-lint: cannot read missing.ctr: No such file or directory\n"
                b"ctrsim-lint: cannot read dir: Is a directory\n", status=2),
    case("file name with a control byte and UTF-8", desc=GOOD, files={"\u00e9\x1b.ctr": b"x\n"},
         args=("\u00e9\x1b.ctr",),
         stdout=b"\xc3\xa9\\x1B.ctr:1:1: error: expected '(' to begin a transition or '//' to begin a comment, "
                b"found 'x'\nx\n^\n", status=3),
    case("no argument", args=(), stderr=usage_error(b"ctrsim-lint", b"no DESCRIPTION given"), status=2),
] + [
    # Options are refused before any file is read.
    case("wrong: " + " ".join(args), desc=GOOD, args=args, stderr=usage_error(b"ctrsim-lint", line), status=2)
    for args, line in [
        (("--fix", "{desc}"), b"--fix: unknown option"),
        (("{desc}", "--werror=yes"), b"--werror=yes: unknown option"),
        (("{desc}", "--"), b"--: unknown option"),
        (("--help=me", "{desc}"), b"--help=me: takes no value"),
        (("--version=",), b"--version=: takes no value"),
    ]
]
