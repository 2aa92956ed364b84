// Quiet runs through the selection tables (selection.h): no list walk, and
// per step one or two dependent loads; with strides (strides.h), whole
// rounds of counter loops at once; with a loop watch (loop_watch.h), its
// schedule followed in the same loop, every configuration a step that reads
// nothing reaches within a window observed, and strides stopping short of
// any configuration that would prove a loop. Under a watch, a move that
// starts a round of an endless cycle proves the loop there; with a class map
// per state, which has no such marks, the start of each stretch is noted
// instead (stretches.h).
#include "machine/quiet_run.h"

#include <algorithm>
#include <functional>

#include "machine/selection.h"
#include "machine/strides.h"

namespace {

template <bool shared_map, bool watched>
Pause step_selected(const Machine& machine, Run& run, uint64_t max_steps, uint64_t proof_bound, bool stop_after_read,
                    LoopWatch* watch) {
    const Selection& sel = machine.selection;
    const unsigned char* const maps = sel.class_maps.data();
    const Move* const moves = sel.moves.data();
    const std::string_view input = run.end.unread;
    const auto* const first = reinterpret_cast<const unsigned char*>(input.data());
    const unsigned char* p = first;
    const unsigned char* const end = first + input.size();
    // The class of the byte `ahead` bytes after p: past the input it is
    // class 0, as a byte that no transition reads.
    const auto class_at = [&](const unsigned char* map_of_state, std::size_t ahead) {
        return static_cast<std::size_t>(end - p) > ahead ? map_of_state[p[ahead]] : 0u;
    };

    const auto state = static_cast<std::size_t>(run.end.state);
    uint32_t row = sel.state_row[state];
    const unsigned char* map = maps + static_cast<std::size_t>(sel.state_map[state]) * 256;
    Counter c1 = run.end.c1, c2 = run.end.c2;
    uint64_t steps = run.steps;
    uint32_t byte_class = class_at(map, 0);
    uint32_t zero_tests = (c1 == 0) * 2 + (c2 == 0);

    // The checkpoint in this run's terms: its row, and where its position
    // is in the input (nowhere when it is not in this input).
    uint32_t checkpoint_row = UINT32_MAX;
    const unsigned char* checkpoint_at = nullptr;
    // The watch's schedule is followed here, without a return at each end
    // of a window and each checkpoint: configurations are compared with the
    // checkpoint up to window_end, and the checkpoint moves at
    // next_checkpoint. `bound` is the next of those, or max_steps.
    uint64_t bound = max_steps;
    bool in_window = false;
    bool checkpoint_named = true;  // its state looked up, once it is needed
    const auto name_checkpoint = [&] {
        if (checkpoint_named) return;
        watch->checkpoint.state = state_of_row(sel, checkpoint_row);
        checkpoint_named = true;
    };
    const auto follow_schedule = [&] {
        if (steps >= watch->next_checkpoint) {
            // its state is looked up once it is needed (name_checkpoint)
            move_checkpoint(*watch, {run.end.state, input.substr(static_cast<std::size_t>(p - first)), c1, c2}, steps);
            checkpoint_row = row;
            checkpoint_at = p;
            checkpoint_named = false;
        }
        in_window = steps < watch->window_end;
        bound = std::min(max_steps, in_window ? watch->window_end : watch->next_checkpoint);
    };
    if constexpr (watched) {
        const Configuration& cp = watch->checkpoint;
        checkpoint_row = sel.state_row[static_cast<std::size_t>(cp.state)];
        const std::less_equal<const char*> not_after;
        if (not_after(input.data(), cp.unread.data()) && not_after(cp.unread.data(), input.data() + input.size()))
            checkpoint_at = first + (cp.unread.data() - input.data());
        follow_schedule();
    }

    // Observes the configuration a step that reads nothing has reached.
    const auto proves_loop = [&] {
        if constexpr (watched) {
            if (!in_window) return false;
            if (row == checkpoint_row && p == checkpoint_at) {
                name_checkpoint();
                return observe(*watch,
                               {state_of_row(sel, row), input.substr(static_cast<std::size_t>(p - first)), c1, c2});
            }
            watch->zero1 |= c1 == 0;
            watch->zero2 |= c2 == 0;
        }
        return false;
    };

    // The stretch checkpoint in this run's terms, as the other one; its
    // state and position are written back once it has moved.
    uint32_t stretch_checkpoint_row = UINT32_MAX;
    const unsigned char* stretch_checkpoint_at = nullptr;
    bool stretch_checkpoint_moved = false;
    if constexpr (watched) {
        const Configuration& cp = watch->stretches.checkpoint;
        stretch_checkpoint_row = sel.state_row[static_cast<std::size_t>(cp.state)];
        if (reinterpret_cast<const char*>(p) == cp.unread.data()) stretch_checkpoint_at = p;
    }
    // Observes the configuration where a stretch begins, as observe_stretch
    // does (loop_watch.h).
    const auto stretch_proves_loop = [&] {
        StretchWatch& w = watch->stretches;
        if (++w.count == w.next) {
            // its state and position are named when the call ends
            move_stretch_checkpoint(w, {run.end.state, {}, c1, c2}, steps);
            stretch_checkpoint_row = row;
            stretch_checkpoint_at = p;
            stretch_checkpoint_moved = true;
            return false;
        }
        if (row == stretch_checkpoint_row && p == stretch_checkpoint_at &&
            counters_repeat(w.checkpoint, w.zero1, w.zero2, c1, c2)) {
            watch->checkpoint = {state_of_row(sel, row), input.substr(static_cast<std::size_t>(p - first)),
                                 w.checkpoint.c1, w.checkpoint.c2};
            watch->checkpoint_step = w.checkpoint_step;
            checkpoint_named = true;
            return true;
        }
        w.zero1 |= c1 == 0;
        w.zero2 |= c2 == 0;
        return false;
    };

    // Where the present stretch began, kept with a class map per state.
    constexpr bool notes_stretches = watched && !shared_map;
    uint32_t stretch_row = 0;
    Counter stretch_c1 = 0, stretch_c2 = 0;
    uint64_t stretch_step = 0;
    if constexpr (notes_stretches) {
        const StretchStart& stretch = watch->stretch;
        stretch_row = sel.state_row[static_cast<std::size_t>(stretch.state)];
        stretch_c1 = stretch.c1;
        stretch_c2 = stretch.c2;
        stretch_step = stretch.step;
    }
    // The moves that the loop below looks at twice: strides, and under a
    // watch the rounds of endless cycles.
    constexpr uint32_t marked = move_strides | (watched ? move_endless : 0);

    Pause pause = Pause::bound;
    for (;;) {
        const uint32_t at = (row + byte_class) * 4 + zero_tests;
        const Move move = moves[at];
        // In one shared map the class of the byte after this one is loaded
        // before the move is known, so the next move waits on this one alone.
        const uint32_t class_after = shared_map ? class_at(map, 1) : 0;
        if ((move.flags & move_taken) == 0) {
            run.halted = true;
            run.accepted = p == end && c1 == 0 && c2 == 0;
            pause = Pause::halted;
            break;
        }
        if (steps == bound) {
            if (!watched || steps == max_steps) break;
            follow_schedule();  // which moves the bound past this step
        }
        if ((move.flags & marked) != 0) [[unlikely]] {  // only ever set in one shared map
            const Stride& stride = sel.stride_list[sel.stride_of[at] - 1];
            if (watched && (move.flags & move_endless) != 0) {
                // A round of an endless cycle, within the bound, with every
                // counter that is not zero staying above zero: the loop is
                // proven from this step, its earliest (stretches.h), and the
                // run stands at its first return.
                if (rounds_allowed(stride, c1, c2, proof_bound - steps) > 0) {
                    *watch = watch_from(
                        {state_of_row(sel, row), input.substr(static_cast<std::size_t>(p - first)), c1, c2}, steps);
                    watch->earliest = true;
                    checkpoint_named = true;
                    c1 += static_cast<Counter>(static_cast<int64_t>(stride.change1));
                    c2 += static_cast<Counter>(static_cast<int64_t>(stride.change2));
                    steps += stride.length;
                    pause = Pause::proven;
                    break;
                }
            } else {
                // At the start of a round of a counter loop: take every round
                // that the counters and the step bound allow at once, and
                // under a watch none past a configuration that would prove a
                // loop.
                uint64_t rounds = rounds_allowed(stride, c1, c2, bound - steps);
                if (watched && in_window && rounds > 0 && p == checkpoint_at)
                    rounds = rounds_before_repeat(sel, stride, row, byte_class, zero_tests, c1, c2, checkpoint_row,
                                                  watch->checkpoint.c1, watch->checkpoint.c2, watch->zero1,
                                                  watch->zero2, rounds);
                if (rounds > 0) {
                    c1 += rounds * static_cast<Counter>(static_cast<int64_t>(stride.change1));
                    c2 += rounds * static_cast<Counter>(static_cast<int64_t>(stride.change2));
                    steps += rounds * stride.length;
                    const uint32_t zero_tests_before = zero_tests;
                    zero_tests = (c1 == 0) * 2 + (c2 == 0);
                    // The configurations passed over kept every counter's
                    // zero test; the one the stride ends in is observed.
                    if (proves_loop() || (watched && zero_tests != zero_tests_before && stretch_proves_loop())) {
                        pause = Pause::proven;
                        break;
                    }
                    continue;
                }
            }
        }
        // No test for a counter passing 2^64 - 1: a step moves a counter by
        // one at most and a round of a stride by its length at most, so a
        // counter never exceeds the step count, and that stops at the bound.
        [[maybe_unused]] const uint32_t zero_tests_before = zero_tests;
        zero_tests = next_zero_tests(move, c1 == 1, c2 == 1);
        c1 += static_cast<Counter>(int64_t{move.change1});
        c2 += static_cast<Counter>(int64_t{move.change2});
        const bool reads = (move.flags & move_reads) != 0;
        p += reads;
        row = next_row(move);
        if constexpr (shared_map) {
            byte_class = reads ? class_after : byte_class;
        } else {
            map = maps + static_cast<std::size_t>(sel.row_map[row]) * 256;
            byte_class = class_at(map, 0);
        }
        ++steps;
        // A stretch begins: after a read, or a change of a zero test.
        const bool stretch_begins = watched && (reads || zero_tests != zero_tests_before);
        if constexpr (notes_stretches) {
            if (stretch_begins) {
                stretch_row = row;
                stretch_c1 = c1;
                stretch_c2 = c2;
                stretch_step = steps;
            }
        }
        if (reads) {
            if constexpr (watched) stretch_after_read(*watch, steps);
            if (stop_after_read) {
                pause = Pause::read;
                break;
            }
        } else if (proves_loop() || (stretch_begins && stretch_proves_loop())) {
            // no loop spans a step that reads
            pause = Pause::proven;
            break;
        }
    }
    if constexpr (watched) {
        name_checkpoint();
        if (stretch_checkpoint_moved) {
            Configuration& cp = watch->stretches.checkpoint;
            cp.state = state_of_row(sel, stretch_checkpoint_row);
            cp.unread = input.substr(static_cast<std::size_t>(stretch_checkpoint_at - first));
        }
    }
    if constexpr (notes_stretches)
        watch->stretch = {state_of_row(sel, stretch_row), stretch_c1, stretch_c2, stretch_step};
    run.end = {state_of_row(sel, row), input.substr(static_cast<std::size_t>(p - first)), c1, c2};
    run.steps = steps;
    return pause;
}

template <bool watched>
Pause step_by_tables(const Machine& machine, Run& run, uint64_t max_steps, uint64_t proof_bound, bool stop_after_read,
                     LoopWatch* watch) {
    return machine.selection.shared_map
               ? step_selected<true, watched>(machine, run, max_steps, proof_bound, stop_after_read, watch)
               : step_selected<false, watched>(machine, run, max_steps, proof_bound, stop_after_read, watch);
}

}  // namespace

Pause continue_selected(const Machine& machine, Run& run, uint64_t max_steps, uint64_t proof_bound,
                        bool stop_after_read, LoopWatch* watch) {
    return watch != nullptr ? step_by_tables<true>(machine, run, max_steps, proof_bound, stop_after_read, watch)
                            : step_by_tables<false>(machine, run, max_steps, proof_bound, stop_after_read, nullptr);
}

Run run_quietly(const Machine& machine, std::string_view input, uint64_t max_steps) {
    if (!machine.selection.built) return run_plainly(machine, input, max_steps);
    Run run{{machine.start_state, input, 0, 0}, false, false, 0};
    continue_selected(machine, run, max_steps, max_steps, false, nullptr);
    return run;
}
