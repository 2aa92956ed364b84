#include "machine/outcome.h"

#include <algorithm>
#include <chrono>

#include "common/stop.h"
#include "machine/quiet_run.h"
#include "machine/stretches.h"
#include "machine/strides.h"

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
    Outcome outcome{Verdict::loop, proven, found, {}};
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

// One piece by the transition lists, observing with the watch when
// `observing`, and noting where each stretch begins.
Pause continue_plainly(const Machine& machine, Run& run, uint64_t max_steps, bool stop_after_read, LoopWatch& watch,
                       bool observing) {
    Pause pause = Pause::bound;
    uint64_t step = run.steps;
    run = run_steps_from(machine, run, max_steps, [&](const Configuration& at, const Transition* t) {
        ++step;
        const bool read = t->symbol != 0;
        const StretchStart& stretch = watch.stretch;
        const bool stretch_begins = read || !same_zero_tests(stretch.c1, stretch.c2, at.c1, at.c2);
        if (stretch_begins) note_stretch(watch, at, step);
        if (read) {
            stretch_after_read(watch, step);
            if (!stop_after_read) return true;
            pause = Pause::read;
            return false;
        }
        // no loop spans a step that reads: the position differs
        if ((observing && observe(watch, at)) || (stretch_begins && observe_stretch(watch, at, step))) {
            pause = Pause::proven;
            return false;
        }
        return true;
    });
    return run.halted ? Pause::halted : pause;
}

Pause advance_plainly(const Machine& machine, Progress& progress, uint64_t until, bool stop_after_read) {
    Run& run = progress.run;
    LoopWatch& watch = progress.watch;
    for (;;) {
        if (run.steps >= watch.next_checkpoint) move_checkpoint(watch, run.end, run.steps);
        const bool observing = run.steps < watch.window_end;
        const uint64_t bound = std::min(until, observing ? watch.window_end : watch.next_checkpoint);
        const Pause pause = continue_plainly(machine, run, bound, stop_after_read, watch, observing);
        if (pause != Pause::bound || run.steps == until) return pause;
    }
}

// When the run's present stretch is endless, with its first return within
// `max_steps`: the run stands at that return, the watch holds the proof from
// its earliest step, and true.
bool settle_on_stretch(const Machine& machine, Progress& progress, uint64_t max_steps) {
    const std::optional<EndlessStretch> endless =
        endless_stretch(machine, progress.watch.stretch, progress.run.end, longest_stride);
    if (!endless || endless->proof.period > max_steps - endless->proof.from_step) return false;
    const LoopProof& proof = endless->proof;
    Configuration start = endless->first_return;
    start.c1 -= proof.growth1;
    start.c2 -= proof.growth2;
    progress.watch = watch_from(start, proof.from_step);
    progress.watch.earliest = true;
    progress.run.end = endless->first_return;
    progress.run.steps = proof.from_step + proof.period;
    return true;
}

constinit ClosedSetProver closed_set_prover = nullptr;

}  // namespace

void set_closed_set_prover(ClosedSetProver prover) { closed_set_prover = prover; }

bool prove_by_closed_set(const Machine& machine, Progress& progress) {
    // Without a cycle of moves that read nothing every run halts: one at its
    // bound is only slow. A run that read a symbol lately has shown little
    // of what it does at its position.
    if (closed_set_prover == nullptr || (machine.selection.built && !machine.selection.may_loop) ||
        progress.run.steps - progress.watch.stretches.read_step < quiet_steps_before_closed_sets)
        return false;
    std::optional<std::string> set = closed_set_prover(machine, progress.run.end);
    if (!set) return false;
    progress.closed_set = std::move(*set);
    return true;
}

namespace {

std::optional<Verdict> advance_piece(const Machine& machine, Progress& progress, uint64_t max_steps,
                                     bool stop_after_read, uint64_t pause_at) {
    Run& run = progress.run;
    const Selection& selection = machine.selection;
    const uint64_t until = std::min(pause_at, max_steps);
    // The tables follow the watch's schedule themselves: one call, which is
    // most of the cost of a short run. A machine without a cycle of moves
    // that read nothing needs no watch: every run halts.
    const bool watched = !selection.built || selection.may_loop;
    const Pause pause = selection.built ? continue_selected(machine, run, until, max_steps, stop_after_read,
                                                            watched ? &progress.watch : nullptr)
                                        : advance_plainly(machine, progress, until, stop_after_read);
    // The runs that have no marks of endless cycles ask their stretch.
    const bool by_stretches = watched && !(selection.built && selection.shared_map);
    switch (pause) {
        case Pause::halted: return run.accepted ? Verdict::accept : Verdict::reject;
        case Pause::read: return std::nullopt;
        case Pause::proven:
            if (by_stretches) settle_on_stretch(machine, progress, max_steps);
            return Verdict::loop;
        case Pause::bound:
            if (run.steps < max_steps) return Verdict::unknown;  // paused
            if (by_stretches && settle_on_stretch(machine, progress, max_steps)) return Verdict::loop;
            return progress.ask_prover && prove_by_closed_set(machine, progress) ? Verdict::loop : Verdict::unknown;
    }
    return Verdict::unknown;
}

using Clock = std::chrono::steady_clock;

// With a stop check set, a long run goes in slices, the check called
// between them: a slice that took under 2 ms is followed by one twice as
// long, so that strides still cover any number of steps in a few slices,
// and one that took over 8 ms by one half as long.
constexpr uint64_t first_slice = uint64_t{1} << 20;

[[gnu::noinline]] std::optional<Verdict> advance_in_slices(const Machine& machine, Progress& progress,
                                                           uint64_t max_steps, bool stop_after_read,
                                                           uint64_t pause_at) {
    check_stop();
    const uint64_t until = std::min(pause_at, max_steps);
    uint64_t slice = first_slice;
    for (;;) {
        const uint64_t at = progress.run.steps;
        if (until - at <= slice) return advance_piece(machine, progress, max_steps, stop_after_read, pause_at);
        const Clock::time_point began = Clock::now();
        const std::optional<Verdict> verdict = advance_piece(machine, progress, max_steps, stop_after_read, at + slice);
        if (verdict != Verdict::unknown || progress.run.steps != at + slice) return verdict;
        check_stop();
        const Clock::duration took = Clock::now() - began;
        if (took < std::chrono::milliseconds(2) && slice < (uint64_t{1} << 62)) slice *= 2;
        if (took > std::chrono::milliseconds(8) && slice > first_slice) slice /= 2;
    }
}

}  // namespace

std::optional<Verdict> advance(const Machine& machine, Progress& progress, uint64_t max_steps, bool stop_after_read,
                               uint64_t pause_at) {
    if (stop_check_set()) [[unlikely]]
        return advance_in_slices(machine, progress, max_steps, stop_after_read, pause_at);
    return advance_piece(machine, progress, max_steps, stop_after_read, pause_at);
}

// A machine without a cycle of moves that read nothing halts on every
// string (or reaches the bound first), so its runs need no watch; setting
// one up was most of the cost of a short run.
std::optional<Run> run_unwatched(const Machine& machine, std::string_view input, uint64_t max_steps) {
    if (!machine.selection.built || machine.selection.may_loop) return std::nullopt;
    Run run{{machine.start_state, input, 0, 0}, false, false, 0};
    continue_selected(machine, run, max_steps, max_steps, false, nullptr);
    return run;
}

Verdict verdict_of(const Run& run) {
    if (!run.halted) return Verdict::unknown;
    return run.accepted ? Verdict::accept : Verdict::reject;
}

Outcome run_to_outcome(const Machine& machine, std::string_view input, uint64_t max_steps, bool ask_prover) {
    if (const std::optional<Run> run = run_unwatched(machine, input, max_steps))
        return {verdict_of(*run), *run, {}, {}};
    Progress progress = start_progress(machine, input);
    progress.ask_prover = ask_prover;
    const Verdict verdict = advance_to_end(machine, progress, max_steps);
    if (verdict != Verdict::loop) return {verdict, progress.run, {}, {}};
    if (!progress.closed_set.empty())
        return {verdict, progress.run, {progress.run.steps, 0, 0, 0}, std::move(progress.closed_set)};
    const LoopProof proof = loop_proof(progress.watch, progress.run.end, progress.run.steps);
    // The replay goes a step at a time; a loop proven after strides may lie
    // beyond what it can reach soon, and then the watch's proof stands.
    if (progress.watch.earliest || proof.from_step + proof.period > longest_replay)
        return {verdict, progress.run, proof, {}};
    return earliest_loop(machine, input, proof, progress.run);
}

Verdict run_to_verdict(const Machine& machine, std::string_view input, uint64_t max_steps) {
    if (const std::optional<Run> run = run_unwatched(machine, input, max_steps)) return verdict_of(*run);
    Progress progress = start_progress(machine, input);
    return advance_to_end(machine, progress, max_steps);
}
