// The closed-set search as the prover of endless runs (outcome.h), set
// before main in the programs that link Z3: ctrsim-check and ctrsim-grade.
#include "machine/outcome.h"
#include "prove/closed_set_search.h"

namespace {

std::optional<std::string> prove_endless(const Machine& machine, const Configuration& at) {
    return find_closed_set(machine, at);
}

[[maybe_unused]] const bool installed = (set_closed_set_prover(&prove_endless), true);

}  // namespace
