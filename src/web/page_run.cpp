#include "web/page_run.h"

PageRun start_page_run(std::shared_ptr<const Machine> machine, std::string_view input, uint64_t max_steps) {
    PageRun run;
    run.input = std::make_unique<const std::string>(input.substr(0, input.find('\0')));
    run.machine = std::move(machine);
    run.max_steps = max_steps;
    run.progress = start_progress(*run.machine, *run.input);
    run.checkpoints.push_back(run.progress.run.end);
    return run;
}

bool continue_page_run(PageRun& run, uint64_t slice) {
    if (run.outcome) return true;
    const uint64_t until =
        run.max_steps - run.progress.run.steps > slice ? run.progress.run.steps + slice : run.max_steps;
    while (run.progress.run.steps < until || run.progress.run.steps == run.max_steps) {
        // Up to the next checkpoint at most, to keep its configuration.
        const uint64_t next = (run.progress.run.steps / checkpoint_every + 1) * checkpoint_every;
        const Verdict verdict = advance_to_end(*run.machine, run.progress, run.max_steps, next < until ? next : until);
        const Run& now = run.progress.run;
        if (now.steps % checkpoint_every == 0 && now.steps / checkpoint_every == run.checkpoints.size())
            run.checkpoints.push_back(now.end);
        if (verdict == Verdict::loop) {
            // The earliest stretch that repeats, found again from the start.
            run.outcome = run_to_outcome(*run.machine, *run.input, run.max_steps);
            return true;
        }
        if (verdict != Verdict::unknown || now.steps == run.max_steps) {
            run.outcome = Outcome{verdict, now, {}, {}};
            return true;
        }
    }
    return false;
}

uint64_t page_steps(const PageRun& run) { return run.outcome ? run.outcome->run.steps : run.progress.run.steps; }

namespace {

// Steps from the checkpoint before `from`, calling `visit(configuration,
// transition taken)` for every configuration from `from` to `to` (both
// included, `to` at most the run's steps). The checkpoint is strictly before
// `from`, but for the first configuration, so that the transition into every
// other one is known.
template <typename Visit>
void replay(const PageRun& run, uint64_t from, uint64_t to, Visit visit) {
    uint64_t step = from == 0 ? 0 : (from - 1) / checkpoint_every * checkpoint_every;
    const Configuration& start = run.checkpoints[step / checkpoint_every];
    if (step == from) visit(start, nullptr);
    if (to == step) return;
    run_steps_from(*run.machine, Run{start, false, false, step}, to, [&](const Configuration& at, const Transition* t) {
        if (++step >= from) visit(at, t);
        return true;
    });
}

}  // namespace

PageStep page_step(const PageRun& run, uint64_t step) {
    PageStep found{run.checkpoints[0], nullptr};
    replay(run, step, step, [&](const Configuration& at, const Transition* t) { found = {at, t}; });
    return found;
}

void write_page_trace(const PageRun& run, uint64_t from, uint64_t to, Output& out) {
    const uint64_t steps = page_steps(run);
    if (from < to && from <= steps) {
        const uint64_t last = to - 1 < steps ? to - 1 : steps;
        replay(run, from, last, [&](const Configuration& at, const Transition*) {
            print_ID(*run.machine, out, at.state, at.unread, at.c1, at.c2);
        });
    }
    const bool halted =
        run.outcome && (run.outcome->verdict == Verdict::accept || run.outcome->verdict == Verdict::reject);
    if (halted && from <= steps + 1 && to > steps + 1)
        out_text(out, run.outcome->verdict == Verdict::accept ? "----ACCEPT\n" : "----REJECT\n");
}
