/*
 * Writes a certificate as lines of text and reads such text back for the two machines it is about.
 * Both directions share one spelling of symbols and one order of lines: header, alphabet, halts
 * lines, then either pairs of states or locations, each location followed by its indented
 * constraints. The reader is a single pass whose few state variables decide which lines may still
 * come, and it stops at the first bad line with a message. It checks form and names; whether the
 * constraints hold is not tested here.
 */
#include "prove/certificate.h"

#include <cstdio>
#include <unordered_map>

#include "common/escape.h"

namespace {

// A symbol as symbol_text writes it; -1 when malformed or 0.
int parse_symbol(std::string_view word) {
    // A backslash alone is refused because it opens an escape. The bounds leave bytes from 0x80 up
    // to the escape form whether char is signed or not.
    if (word.size() == 1 && word[0] != '\\' && word[0] > ' ' && word[0] < 0x7F)
        return static_cast<unsigned char>(word[0]);
    // "\x41" gives 4 * 16 + 1 = 65, the same symbol as a plain "A", so both spellings are accepted
    // on reading.
    if (word.size() == 4 && word[0] == '\\' && word[1] == 'x' && hex_digit(word[2]) >= 0 && hex_digit(word[3]) >= 0) {
        const int value = hex_digit(word[2]) * 16 + hex_digit(word[3]);
        return value == 0 ? -1 : value;
    }
    return -1;
}

using Names = std::unordered_map<std::string_view, int32_t>;

const char* const machine_words[2] = {"the reference", "the description"};

// The keys are views, so the text behind state_name must outlive the map.
Names names_of(const Machine& machine) {
    Names names;
    for (int32_t s = 0; s < machine.num_states; ++s) names.emplace(state_name(machine, s), s);
    return names;
}

// The eight words of a location line, the first "location": what is wrong
// with them, or nothing. `shown` gives the certificate's bytes as the
// message shows them.
template <typename Shown>
std::string parse_location(const std::vector<std::string_view>& w, const std::array<Names, 2>& names,
                           const std::string& alphabet, Shown shown, Location& location) {
    // Index 0 is the reference and 1 the description, as in machine_words and the halts flags.
    for (int k = 0; k < 2; ++k) {
        if (w[1 + k] == "halted") {
            location.state[k] = halted;
            continue;
        }
        const auto found = names[k].find(w[1 + k]);
        if (found == names[k].end()) return std::string(machine_words[k]) + " has no state " + shown(w[1 + k]);
        location.state[k] = found->second;
    }
    if (w[3] == "end") {
        // The end is the position just past the last symbol: with the alphabet "ab", a is 0, b is
        // 1 and the end is 2.
        location.at = static_cast<uint32_t>(alphabet.size());
    } else {
        const int symbol = parse_symbol(w[3]);
        if (symbol < 0) return "not a symbol: " + shown(w[3]);
        const std::size_t index = alphabet.find(static_cast<char>(symbol));
        if (index == std::string::npos) return "the alphabet has no symbol " + shown(w[3]);
        location.at = static_cast<uint32_t>(index);
    }
    location.zeros = 0;
    for (int i = 0; i < counters; ++i) {
        const std::string name = counter_names[i];
        if (w[4 + i] == name + "=0") {
            // Bit i stands for counter i: the first and third at zero give 1 + 4 = 5.
            location.zeros |= static_cast<uint8_t>(1u << i);
        } else if (w[4 + i] != name + ">0") {
            return "expected " + name + "=0 or " + name + ">0, not " + shown(w[4 + i]);
        }
    }
    return "";
}

}  // namespace

std::string symbol_text(char symbol) {
    // A space or control character would break the splitting into words and lines, so it is
    // escaped: a space becomes \x20, a backslash \x5c.
    if (symbol != '\\' && symbol > ' ' && symbol < 0x7F) return std::string(1, symbol);
    char buffer[8];
    // Without the cast a negative char would be widened with its sign and print as more than two
    // digits.
    std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned char>(symbol));
    return buffer;
}

std::string alphabet_text(const std::string& alphabet) {
    std::string text = "{";
    // The size is 1 while only the brace is there, so the first symbol gets no comma.
    for (const char symbol : alphabet) text += (text.size() > 1 ? ", " : "") + symbol_text(symbol);
    return text + "}";
}

// Gives the seven words after "location" in the order parse_location reads them.
std::string location_text(const Product& product, const Location& location) {
    std::string text;
    for (int k = 0; k < 2; ++k) {
        const int32_t s = location.state[k];
        text += s == halted ? std::string("halted") : std::string(state_name(*product.machines[k], s));
        text += ' ';
    }
    text += at_end(product, location) ? std::string("end") : symbol_text(product.alphabet[location.at]);
    for (int i = 0; i < counters; ++i)
        text += std::string(" ") + counter_names[i] + (is_zero(location, i) ? "=0" : ">0");
    return text;
}

// Halts lines come first because the reader refuses them after a pair or location. Locations are
// spelled with the product's alphabet, so their positions read back unchanged only if the
// certificate's alphabet has the same order.
std::string certificate_text(const Product& product, const Certificate& certificate) {
    std::string text = "certificate ctrsim 1\nalphabet";
    for (const char symbol : certificate.alphabet) {
        text += ' ';
        text += symbol_text(symbol);
    }
    text += "\n";
    if (certificate.halts[0]) text += "halts reference\n";
    if (certificate.halts[1]) text += "halts description\n";
    for (const StatePair& pair : certificate.pairs) text += "pair " + pair_text(product, pair) + "\n";
    for (const auto& [location, constraints] : certificate.invariant) {
        text += "location ";
        text += location_text(product, location);
        text += '\n';
        for (const Constraint& constraint : constraints) {
            // The two spaces are what tells a constraint from other lines on reading.
            text += "  ";
            text += constraint_text(constraint);
            text += '\n';
        }
    }
    return text;
}

bool read_certificate(std::string_view text, const std::array<const Machine*, 2>& machines, Certificate& certificate,
                      std::string& error, bool terminal) {
    const std::array<Names, 2> names{names_of(*machines[0]), names_of(*machines[1])};
    const auto shown = [&](std::string_view bytes) { return shown_bytes(bytes, terminal); };
    // Starts afresh; after a failure the certificate keeps what was read before the bad line.
    certificate = Certificate();
    if (text.empty()) {
        error = "the file is empty";
        return false;
    }
    int line_number = 0;
    std::size_t constraints = 0;
    bool header = false, alphabet = false;
    std::vector<Constraint>* current = nullptr;
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(line_number) + ": " + why;
        return false;
    };
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        // Even the last line must end in a newline, so text cut off within a line is noticed.
        if (newline == std::string_view::npos) {
            ++line_number;
            return fail("the last line has no newline");
        }
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        ++line_number;
        if (line.ends_with('\r'))
            return fail(
                "the line ends with a carriage return: the file has CRLF (Windows) line ends; write it with"
                " LF line ends");
        // Skipped lines are still counted, so the numbers in messages match the file.
        if (line.empty() || line.starts_with("//")) continue;
        const std::vector<std::string_view> w = words(line);
        if (!header) {
            if (line != "certificate ctrsim 1") return fail("expected \"certificate ctrsim 1\"");
            header = true;
            continue;
        }
        if (!alphabet) {
            if (w.empty() || w[0] != "alphabet") return fail("expected the alphabet");
            for (std::size_t i = 1; i < w.size(); ++i) {
                const int symbol = parse_symbol(w[i]);
                if (symbol < 0) return fail("not a symbol: " + shown(w[i]));
                // Compares symbols, not spellings: "A" and "\x41" are the same one twice.
                if (certificate.alphabet.find(static_cast<char>(symbol)) != std::string::npos)
                    return fail("a symbol twice: " + shown(w[i]));
                certificate.alphabet += static_cast<char>(symbol);
            }
            alphabet = true;
            continue;
        }
        if (line.starts_with("  ")) {
            if (current == nullptr) return fail("a constraint before any location");
            // The count runs over all locations together.
            if (++constraints > max_certificate_constraints)
                return fail("more than " + std::to_string(max_certificate_constraints) +
                            " constraints, the most a certificate may hold");
            const auto constraint = parse_constraint(line.substr(2));
            if (!constraint) return fail("not a constraint: " + shown(line.substr(2)));
            current->push_back(*constraint);
            continue;
        }
        if (w.size() == 2 && w[0] == "halts" && (w[1] == "reference" || w[1] == "description")) {
            // A halts line given twice is accepted and merely sets the flag again.
            if (current != nullptr || !certificate.pairs.empty())
                return fail("a halts line after the locations or pairs");
            certificate.halts[w[1] == "reference" ? 0 : 1] = true;
            continue;
        }
        if (!w.empty() && w[0] == "pair") {
            if (w.size() != 3) return fail("not a pair of states: " + shown(line));
            if (current != nullptr) return fail("a pair of states among locations");
            StatePair pair{};
            for (int k = 0; k < 2; ++k) {
                const auto found = names[k].find(w[1 + k]);
                if (found == names[k].end())
                    return fail("not a pair of states: " + std::string(machine_words[k]) + " has no state " +
                                shown(w[1 + k]));
                pair[k] = found->second;
            }
            if (!certificate.pairs.insert(pair).second) return fail("a pair twice");
            continue;
        }
        // Lines of no other kind end up here too. The count of eight must be checked before
        // parse_location, which indexes the words without looking at their number.
        if (w.size() != 8 || w[0] != "location") return fail("not a location: " + shown(line));
        if (!certificate.pairs.empty()) return fail("a location among pairs of states");
        Location location{};
        const std::string wrong = parse_location(w, names, certificate.alphabet, shown, location);
        if (!wrong.empty()) return fail("not a location: " + wrong);
        const auto [where, added] = certificate.invariant.try_emplace(location);
        if (!added) return fail("a location twice");
        // The constraints that follow go to this list; with none, the location stays with an empty
        // one.
        current = &where->second;
    }
    // Only the header and alphabet are required: text with no pairs or locations is still read
    // successfully.
    if (!alphabet) {
        error = header ? "the file has no alphabet line" : "the file has no line \"certificate ctrsim 1\"";
        return false;
    }
    return true;
}
