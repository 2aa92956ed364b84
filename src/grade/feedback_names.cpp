// The feedback files' names: the submissions' own, made safe and unique.
#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "grade/feedback.h"
#include "grade/item_text.h"
#include "lint/text.h"

namespace {

constexpr std::size_t longest_name = 200;

// The part made a safe file name: a control byte, a byte outside a UTF-8
// character, '/', '\' and the characters Windows forbids in names, or a
// '.' or '-' that begins it (a hidden file, an option), each become '_'.
std::string safe_name(std::string_view part) {
    std::string out;
    for (std::size_t i = 0; i < part.size();) {
        const auto c = static_cast<unsigned char>(part[i]);
        const std::size_t n = std::max<std::size_t>(utf8_length(part, i), 1);
        bool kept = n > 1 ? !(c == 0xC2 && static_cast<unsigned char>(part[i + 1]) < 0xA0)  // U+0080 to U+009F
                          : c >= 0x20 && c < 0x7F && std::strchr("/\\:*?\"<>|", c) == nullptr;
        if (out.empty() && (c == '.' || c == '-')) kept = false;
        out += kept ? part.substr(i, n) : "_";
        i += kept ? n : 1;
    }
    return out;
}

// The folders and the base name of a path, ".." taken back where it can be.
std::vector<std::string_view> path_parts(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

std::string folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

}  // namespace

std::vector<std::string> feedback_names(const std::vector<const char*>& paths) {
    std::vector<std::string> bases, parents;
    std::multiset<std::string> counts;
    for (const char* path : paths) {
        const std::vector<std::string_view> parts = path_parts(path);
        bases.push_back(parts.empty() ? "submission" : safe_name(parts.back()));
        const bool parent = parts.size() >= 2 && parts[parts.size() - 2] != "..";
        parents.push_back(parent ? safe_name(parts[parts.size() - 2]) : "");
        counts.insert(bases.back());
    }
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const bool shared = counts.count(bases[i]) > 1 && !parents[i].empty();
        std::string base = shared ? parents[i] + "_" + bases[i] : bases[i];
        base.resize(character_cut(base, longest_name));
        std::string name = base + ".txt";
        for (int n = 2; !taken.insert(folded(name)).second; ++n) name = base + "-" + std::to_string(n) + ".txt";
        names.push_back(std::move(name));
    }
    return names;
}
