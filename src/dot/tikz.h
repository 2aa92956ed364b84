// The drawing of a machine as a TikZ picture in the style of TikZ's
// automata library, placed as Graphviz laid out ctrsim-dot's drawing.
#pragma once

#include "common/output.h"
#include "dot/layout.h"
#include "machine/machine.h"

// The tikzpicture alone, or, when `standalone`, a whole document that
// pdflatex compiles to a page of the picture's size.
void write_tikz(const Machine& machine, const Layout& layout, Output& out, bool standalone);
