// The closed-set search as the prover of endless runs (outcome.h), set
// before main in the programs that link Z3: ctrsim-check and ctrsim-grade.
//
// What the search finds depends only on the machine, the configuration's
// state and counters, and its current character (the set never reads), so
// each answer is remembered: many strings of a comparison reach their
// bound at the same configuration (a machine that reads its input, then
// runs for ever), and a search costs a Z3 session of milliseconds.
#include <map>
#include <mutex>
#include <tuple>

#include "machine/outcome.h"
#include "prove/closed_set_search.h"

namespace {

// A machine's serial, the state, c1, c2, and the current character (-1 at
// the end of the input).
using Question = std::tuple<uint64_t, int32_t, Counter, Counter, int>;

constexpr std::size_t most_remembered = std::size_t{1} << 16;

std::optional<std::string> prove_endless(const Machine& machine, const Configuration& at) {
    if (machine.serial == 0) return find_closed_set(machine, at);
    static std::mutex guard;
    static std::map<Question, std::optional<std::string>> answers;
    const Question question{machine.serial, at.state, at.c1, at.c2,
                            at.unread.empty() ? -1 : static_cast<unsigned char>(at.unread.front())};
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (const auto known = answers.find(question); known != answers.end()) return known->second;
    }
    std::optional<std::string> answer = find_closed_set(machine, at);
    const std::lock_guard<std::mutex> lock(guard);
    if (answers.size() >= most_remembered) answers.clear();
    answers.emplace(question, answer);
    return answer;
}

[[maybe_unused]] const bool installed = (set_closed_set_prover(&prove_endless), true);

}  // namespace
