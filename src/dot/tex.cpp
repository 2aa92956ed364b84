#include "dot/tex.h"

namespace {

bool is_alnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The glyph of byte `c` in the current font: \char92 and a blank that ends
// the number (it is not typeset).
void append_glyph(std::string& out, unsigned char c) {
    out += "\\char";
    out += std::to_string(c);
    out += ' ';
}

}  // namespace

std::string tex_typewriter(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    static constexpr std::string_view plain = "()*+,-./:;=@[]|<>!?'\"";
    static constexpr std::string_view backslashed = "#%&";
    // The font has these glyphs at their ASCII codes; as characters they
    // would be commands, accents or a ligature (!` and ?`), and \$ and \_
    // would take the dollar and the underscore from other fonts (the dollar
    // from one that pdflatex makes as a bitmap). A blank shows as the
    // typewriter's visible space.
    static constexpr std::string_view by_code = "\\{}^~`$_ ";
    std::string out;
    for (unsigned char c : bytes) {
        if (is_alnum(c) || plain.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else if (backslashed.find(static_cast<char>(c)) != std::string_view::npos) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (by_code.find(static_cast<char>(c)) != std::string_view::npos) {
            append_glyph(out, c);
        } else {
            append_glyph(out, '\\');
            out += 'x';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string tex_state_name(std::string_view name) {
    // Names are "#" and then letters, digits and underscores.
    std::string out = "\\#";
    if (name.size() <= 1) return out;
    out += "\\mathit{";
    for (char c : name.substr(1)) {
        if (c == '_')
            out += "\\_";
        else
            out += c;
    }
    return out + "}";
}

std::string tex_transition_label(const Transition& t) {
    std::string out;
    if (t.symbol == 0) {
        out = "\\varepsilon";
    } else if (is_alnum(t.symbol)) {
        out = static_cast<char>(t.symbol);
    } else {
        out = "\\texttt{" + tex_typewriter(std::string_view(reinterpret_cast<const char*>(&t.symbol), 1)) + "}";
    }
    // In braces the signs are plain symbols, without the spacing of
    // relations and operators.
    const auto sign = [&](char c) {
        out += '{';
        out += c;
        out += '}';
    };
    out += ", ";
    sign(t.cond1);
    out += ", ";
    sign(t.cond2);
    out += " \\mathbin{/} ";
    sign(t.action1);
    out += ", ";
    sign(t.action2);
    return out;
}

std::string tex_document(std::string_view preamble, std::string_view body) {
    std::string out = "\\documentclass{article}\n";
    out += preamble;
    out +=
        "\\pagestyle{empty}\n"
        "\\newsavebox\\picturebox\n"
        "\\begin{document}\n"
        "\\begin{lrbox}{\\picturebox}\n";
    out += body;
    out +=
        "\\end{lrbox}\n"
        "% The page: the box and a margin of 5 mm around it.\n"
        "\\ifdefined\\pdfpagewidth\\else\\let\\pdfpagewidth\\pagewidth\\let\\pdfpageheight\\pageheight\\fi\n"
        "\\pdfpagewidth=\\dimexpr\\wd\\picturebox+10mm\\relax\n"
        "\\pdfpageheight=\\dimexpr\\ht\\picturebox+\\dp\\picturebox+10mm\\relax\n"
        "\\hoffset=\\dimexpr5mm-1in\\relax\\voffset=\\hoffset\n"
        "\\oddsidemargin=0pt\\topmargin=0pt\\headheight=0pt\\headsep=0pt\n"
        "\\hsize=\\wd\\picturebox\n"
        "\\noindent\\usebox\\picturebox\n"
        "\\end{document}\n";
    return out;
}
