#include "machine/outcome.h"

#include <algorithm>

#include "machine/quiet_run.h"

namespace {

constexpr uint64_t longest_replay = uint64_t{1} << 26;

// The watch proves a loop against a checkpoint at a doubling step, which may
// be well after the loop began. This replays the run with a second cursor
// `period` steps behind the first and returns the first step j whose
// configuration the one of step j + period repeats as a proof requires. The
// proven step is such a j, so the replay ends by then. Both cursors must see
// every configuration: the leading one through run_steps, the trailing one a
// step at a time.
Outcome earliest_loop(const Machine& machine, std::string_view input, const LoopProof& found, const Run& proven) {
    Outcome outcome{Verdict::loop, proven, found};
    const uint64_t period = found.period;
    Configuration trail{machine.start_state, input, 0, 0};
    uint64_t j = 0;  // the trailing cursor's step
    uint64_t n = 0;  // the leading cursor's step
    // The last step before the leading cursor's at which c1 (c2) was zero.
    uint64_t last_zero1 = 0, last_zero2 = 0;
    run_steps(machine, input, found.from_step + period, [&](const Configuration& lead, const Transition*) {
        if (++n >= period) {
            if (lead.state == trail.state && lead.unread.data() == trail.unread.data() &&
                lead.c1 == trail.c1 + found.growth1 && lead.c2 == trail.c2 + found.growth2 &&
                (found.growth1 == 0 || last_zero1 < j) && (found.growth2 == 0 || last_zero2 < j)) {
                outcome.run = {lead, false, false, n};
                outcome.loop.from_step = j;
                return false;
            }
            stepping::take(trail, stepping::selected(machine, trail));  // the leading cursor went on from there
            ++j;
        }
        if (lead.c1 == 0) last_zero1 = n;
        if (lead.c2 == 0) last_zero2 = n;
        return true;
    });
    return outcome;
}

// One stretch by the transition lists.
Pause continue_plainly(const Machine& machine, Run& run, uint64_t max_steps, bool stop_after_read, LoopWatch* watch) {
    Pause pause = Pause::bound;
    run = run_steps_from(machine, run, max_steps, [&](const Configuration& at, const Transition* t) {
        if (t->symbol != 0) {
            if (!stop_after_read) return true;
            pause = Pause::read;
            return false;
        }
        // no loop spans a step that reads: the position differs
        if (watch != nullptr && observe(*watch, at)) {
            pause = Pause::proven;
            return false;
        }
        return true;
    });
    return run.halted ? Pause::halted : pause;
}

}  // namespace

std::optional<Verdict> advance(const Machine& machine, Progress& progress, uint64_t max_steps, bool stop_after_read) {
    Run& run = progress.run;
    LoopWatch& watch = progress.watch;
    if (machine.selection.built) {
        // The tables follow the watch's schedule themselves: one call, which
        // is most of the cost of a short run. A machine without a cycle of
        // moves that read nothing needs no watch: every run halts.
        LoopWatch* const watching = machine.selection.may_loop ? &watch : nullptr;
        switch (continue_selected(machine, run, max_steps, stop_after_read, watching)) {
            case Pause::halted: return run.accepted ? Verdict::accept : Verdict::reject;
            case Pause::proven: return Verdict::loop;
            case Pause::read: return std::nullopt;
            case Pause::bound: return Verdict::unknown;
        }
    }
    for (;;) {
        if (run.steps >= watch.next_checkpoint) watch = watch_from(run.end, run.steps);
        const bool watched = run.steps < watch.window_end;
        const uint64_t bound = std::min(max_steps, watched ? watch.window_end : watch.next_checkpoint);
        switch (continue_plainly(machine, run, bound, stop_after_read, watched ? &watch : nullptr)) {
            case Pause::halted: return run.accepted ? Verdict::accept : Verdict::reject;
            case Pause::proven: return Verdict::loop;
            case Pause::read: return std::nullopt;
            case Pause::bound:
                if (run.steps == max_steps) return Verdict::unknown;
                break;
        }
    }
}

Outcome run_to_outcome(const Machine& machine, std::string_view input, uint64_t max_steps) {
    Progress progress = start_progress(machine, input);
    const Verdict verdict = advance_to_end(machine, progress, max_steps);
    if (verdict != Verdict::loop) return {verdict, progress.run, {}};
    const LoopProof proof = loop_proof(progress.watch, progress.run.end, progress.run.steps);
    // The replay goes a step at a time; a loop proven after strides may lie
    // beyond what it can reach soon, and then the watch's proof stands.
    if (proof.from_step + proof.period > longest_replay) return {verdict, progress.run, proof};
    return earliest_loop(machine, input, proof, progress.run);
}

Verdict run_to_verdict(const Machine& machine, std::string_view input, uint64_t max_steps) {
    Progress progress = start_progress(machine, input);
    return advance_to_end(machine, progress, max_steps);
}
