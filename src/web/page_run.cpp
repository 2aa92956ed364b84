#include "web/page_run.h"

#include "common/escape.h"
#include "machine/stepping.h"

PageRun start_page_run(std::shared_ptr<const Machine> machine, std::string_view input, uint64_t max_steps) {
    PageRun run;
    run.input = std::make_unique<const std::string>(input.substr(0, input.find('\0')));
    run.machine = std::move(machine);
    run.max_steps = max_steps;
    run.state = Run{{run.machine->start_state, *run.input, 0, 0}, false, false, 0};
    run.checkpoints.push_back(run.state.end);
    return run;
}

bool continue_page_run(PageRun& run, uint64_t slice) {
    if (run.finished) return true;
    const uint64_t done = run.state.steps;
    const uint64_t room = run.max_steps - done;
    uint64_t step = done;
    const Run more = run_steps_from(*run.machine, run.state.end, slice < room ? slice : room,
                                    [&](const Configuration& at, const Transition*) {
                                        if (++step % checkpoint_every == 0) run.checkpoints.push_back(at);
                                        return true;
                                    });
    run.state = more;
    run.state.steps += done;
    run.finished = more.halted || more.overflow || run.state.steps == run.max_steps;
    return run.finished;
}

namespace {

// Steps from the checkpoint before `from`, calling `visit(step,
// configuration, transition taken)` for every configuration from `from` to
// `to` (both included, `to` at most the run's steps). The checkpoint is
// strictly before `from`, but for the first configuration, so that the
// transition into every other one is known.
template <typename Visit>
void replay(const PageRun& run, uint64_t from, uint64_t to, Visit visit) {
    uint64_t step = from == 0 ? 0 : (from - 1) / checkpoint_every * checkpoint_every;
    const Configuration& start = run.checkpoints[step / checkpoint_every];
    if (step == from) visit(step, start, nullptr);
    if (to == step) return;
    run_steps_from(*run.machine, start, to - step, [&](const Configuration& at, const Transition* t) {
        ++step;
        if (step >= from) visit(step, at, t);
        return true;
    });
}

}  // namespace

PageStep page_step(const PageRun& run, uint64_t step) {
    PageStep found{run.checkpoints[0], nullptr};
    replay(run, step, step, [&](uint64_t, const Configuration& at, const Transition* t) { found = {at, t}; });
    return found;
}

void write_page_trace(const PageRun& run, uint64_t from, uint64_t to, Output& out) {
    const uint64_t steps = run.state.steps;
    if (from < to && from <= steps) {
        const uint64_t last = to - 1 < steps ? to - 1 : steps;
        replay(run, from, last, [&](uint64_t, const Configuration& at, const Transition*) {
            print_ID(*run.machine, out, at.state, at.unread, at.c1, at.c2);
        });
    }
    if (run.state.halted && from <= steps + 1 && to > steps + 1)
        out_text(out, run.state.accepted ? "----ACCEPT\n" : "----REJECT\n");
}

std::string run_outcome(const Run& run) {
    if (!run.halted) return "UNKNOWN";
    return run.accepted ? "ACCEPT" : "REJECT";
}

std::string run_verdict(const Machine& machine, const Run& run) {
    const Configuration& end = run.end;
    if (run.overflow) return "UNKNOWN: the next step would carry a counter past 2^64 - 1";
    if (!run.halted) return "UNKNOWN: still running after " + std::to_string(run.steps) + " steps, the step bound";
    if (run.accepted) return "ACCEPT: the whole input was read and both counters are zero";
    std::string why = "REJECT: halted in " + std::string(state_name(machine, end.state)) + " with ";
    if (!end.unread.empty()) {
        why += "input left (\"" + escape_bytes(end.unread) + "\")";
    } else {
        why += "the input read but ";
        if (end.c1 != 0) why += "c1 = " + std::to_string(end.c1);
        if (end.c1 != 0 && end.c2 != 0) why += " and ";
        if (end.c2 != 0) why += "c2 = " + std::to_string(end.c2);
    }
    return why;
}
