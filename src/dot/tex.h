// Text for LaTeX: state names, symbols and input strings with every byte
// that is special to TeX, or outside printable ASCII, escaped.
#pragma once

#include <string>
#include <string_view>

#include "common/transition.h"

// Bytes for a typewriter font (\texttt): letters, digits and harmless
// punctuation as they are; # % & with a backslash; \ { } ^ ~ ` $ _ and a
// blank by their glyphs' codes (\char92); any other byte as \xHH, as
// ctrsim-dot's drawing shows it.
std::string tex_typewriter(std::string_view bytes);

// A state name in math mode: "#q_1" is "\#\mathit{q\_1}".
std::string tex_state_name(std::string_view name);

// A transition's label in math mode, in the description's notation:
// "a, {*}, {=} \mathbin{/} {+}, {=}"; \varepsilon for reading nothing, a symbol other
// than a letter or digit in typewriter.
std::string tex_transition_label(const Transition& t);

// A complete LaTeX document for pdflatex whose page is `body`, a box such
// as a tikzpicture or a tabular, with a margin of 5 mm: needs only the
// article class and what `preamble` loads.
std::string tex_document(std::string_view preamble, std::string_view body);
