// The trace of a run, one line a configuration. What a step leaves alone is
// not formatted again: the name field is formatted once per state, the
// unread input only when a step reads, and the counters are kept as their
// text and moved by one (counter_text.h). With the machine's selection
// tables built a step is one table load, as in quiet runs; otherwise the
// transition lists are walked.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/escape.h"
#include "machine/counter_text.h"
#include "machine/selection.h"
#include "machine/simulator.h"
#include "machine/stepping.h"
#include "machine/trace_format.h"

namespace {

struct Name {
    uint32_t key = UINT32_MAX;  // what the states are looked up by: state or row
    int32_t state = -1;
    bool fits = false;  // the name fits 16 columns, and `field` holds it
    alignas(32) char field[name_field_size];
};

// The room a line takes beyond its unread input: the name field, ", ",
// the counters of 20 digits at most, and the slack of the last counter's word.
constexpr std::size_t line_room = trace_line_limit(16, 0) + 8;

// What the lines of a run share. The hot values of a step (counters, the
// state's name, the place in the output) are the loops' own locals, which
// the bytes written to the output cannot alias.
struct Trace {
    const Machine& machine;
    Output& out;
    Name names[64];  // by key, modulo 64: a run goes round few states
    std::string_view unread;
    std::size_t room = 0;                              // the most bytes a line can take with this unread input
    alignas(32) char unread_field[unread_field_size];  // when the input fits 20 columns

    // The state looked up by `key`, `state_of()` when it is not kept.
    template <typename StateOf>
    const Name* enter(uint32_t key, StateOf state_of) {
        Name& cached = names[key % 64];
        if (cached.key != key) [[unlikely]] {
            cached.key = key;
            cached.state = state_of();
            const std::string_view text = state_name(machine, cached.state);
            cached.fits = text.size() <= 16;
            if (cached.fits) format_name_field(cached.field, text);
        }
        return &cached;
    }

    void read(std::string_view rest) {
        if (rest.size() + 1 == unread.size() && unread.size() <= 20) {
            unread_field[20 - unread.size()] = ' ';  // the byte read leaves a blank
        } else if (rest.size() <= 20) {
            format_unread_field(unread_field, rest);
        }
        unread = rest;
        room = line_room + (rest.size() > 20 ? rest.size() : 20);
        // A terminal is shown input that is not printable escaped, by print_ID,
        // which a line too wide for any room is left to.
        if (out.terminal && !printable(rest)) room = SIZE_MAX;
    }
};

// Writes lines into the output's buffer from a pointer of its own, which
// the bytes written cannot alias, keeping out.used up to date; a terminal,
// which sees every line as it ends, goes through out_commit.
struct Lines {
    Output& out;
    char* at;
    char* const end;  // of the room a line can go to

    explicit Lines(Output& o) : out(o), at(o.data + o.used), end(o.each_line ? at : o.data + o.room) {}

    [[gnu::always_inline]] void print(const Trace& trace, const Name& name, const CounterText& c1,
                                      const CounterText& c2) {
        if (!name.fits || static_cast<std::size_t>(end - at) < trace.room) [[unlikely]]
            return print_slowly(trace, name, c1, c2);
        at = put_line(at, trace, name, c1, c2);
        out.used = static_cast<std::size_t>(at - out.data);  // whatever ends the program next flushes it
    }

    static char* put_line(char* line, const Trace& trace, const Name& name, const CounterText& c1,
                          const CounterText& c2) {
        std::memcpy(line, name.field, name_field_size);
        char* counters = line + name_field_size + unread_field_size;
        if (trace.unread.size() <= 20) [[likely]] {
            std::memcpy(line + name_field_size, trace.unread_field, unread_field_size);
        } else {  // wider than its field: the input itself
            std::memcpy(line + name_field_size, trace.unread.data(), trace.unread.size());
            counters = line + name_field_size + trace.unread.size();
            std::memcpy(counters, ", ", 2);
            counters += 2;
        }
        char* end = put_counter(counters, c1);
        std::memcpy(end, ", ", 2);
        end = put_counter(end + 2, c2);
        *end++ = '\n';
        return end;
    }

    // The counters by value: the loops' own stay in registers.
    void print_slowly(const Trace& trace, const Name& name, CounterText c1, CounterText c2) {
        out.used = static_cast<std::size_t>(at - out.data);
        if (!name.fits || trace.room > out.room) {
            print_ID(trace.machine, out, name.state, trace.unread, c1.value, c2.value);
        } else {
            char* line = out_reserve(out, trace.room);
            out_commit(out, put_line(line, trace, name, c1, c2));
        }
        at = out.data + out.used;
    }
};

Run trace_by_lists(Trace& trace, const Name* name, std::string_view input, uint64_t max_steps) {
    Lines lines(trace.out);
    CounterText c1 = counter_text(0), c2 = counter_text(0);
    return run_steps(trace.machine, input, max_steps, [&](const Configuration& at, const Transition* taken) {
        name = trace.enter(static_cast<uint32_t>(at.state), [&] { return at.state; });
        if (taken->symbol != 0) trace.read(at.unread);
        if (at.c1 != c1.value) at.c1 > c1.value ? increment(c1) : decrement(c1);
        if (at.c2 != c2.value) at.c2 > c2.value ? increment(c2) : decrement(c2);
        lines.print(trace, *name, c1, c2);
        return true;
    });
}

void move_counter(CounterText& counter, int change) {
    if (change > 0) increment(counter);
    if (change < 0) decrement(counter);
}

// The same steps by the selection tables (selection.h), the rows standing
// for the states.
template <bool shared_map>
[[gnu::noinline]] Run trace_by_tables(Trace& trace, const Name* name, std::string_view input, uint64_t max_steps) {
    const Selection& sel = trace.machine.selection;
    const unsigned char* const maps = sel.class_maps.data();
    const Move* const moves = sel.moves.data();
    const auto* const first = reinterpret_cast<const unsigned char*>(input.data());
    const unsigned char* p = first;
    const unsigned char* const end = first + input.size();

    const auto start = static_cast<std::size_t>(trace.machine.start_state);
    uint32_t row = sel.state_row[start];
    const unsigned char* map = maps + static_cast<std::size_t>(sel.state_map[start]) * 256;
    uint32_t zero_tests = 3;
    CounterText c1 = counter_text(0), c2 = counter_text(0);
    Run run{{trace.machine.start_state, input, 0, 0}, false, false, 0};
    uint64_t steps = 0;
    Lines lines(trace.out);
    // The class of the next byte; in one shared map it changes only when a
    // step reads, so a step that reads nothing waits on the move alone.
    const auto class_at = [&] { return p != end ? uint32_t{map[*p]} : 0u; };
    uint32_t byte_class = class_at();
    for (;;) {
        const Move move = moves[(row + byte_class) * 4 + zero_tests];
        if ((move.flags & move_taken) == 0) {
            run.halted = true;
            run.accepted = p == end && c1.value == 0 && c2.value == 0;
            break;
        }
        if (steps == max_steps) break;
        zero_tests = next_zero_tests(move, c1.value == 1, c2.value == 1);
        move_counter(c1, move.change1);
        move_counter(c2, move.change2);
        row = next_row(move);
        const bool reads = (move.flags & move_reads) != 0;
        p += reads;
        if constexpr (shared_map) {
            if (reads) byte_class = class_at();
        } else {
            map = maps + static_cast<std::size_t>(sel.row_map[row]) * 256;
            byte_class = class_at();
        }
        name = trace.enter(row, [&sel, row] { return state_of_row(sel, row); });
        if (reads) trace.read(input.substr(static_cast<std::size_t>(p - first)));
        ++steps;
        lines.print(trace, *name, c1, c2);
    }
    run.end = {name->state, trace.unread, c1.value, c2.value};
    run.steps = steps;
    return run;
}

}  // namespace

Run trace_run(const Machine& machine, std::string_view input, Output& out, bool verbose, uint64_t max_steps) {
    if (verbose) {
        out_text(out, "           state          unread input   c1   c2\n");
        out_text(out, "------------------------------------------------\n");
    }
    Trace trace{machine, out, {}, {}, 0, {}};
    const Selection& sel = machine.selection;
    const int32_t start = machine.start_state;
    const Name* name =
        trace.enter(sel.built ? sel.state_row[static_cast<std::size_t>(start)] : static_cast<uint32_t>(start),
                    [&] { return start; });
    trace.read(input);
    Lines(out).print(trace, *name, counter_text(0), counter_text(0));
    if (!sel.built) return trace_by_lists(trace, name, input, max_steps);
    return sel.shared_map ? trace_by_tables<true>(trace, name, input, max_steps)
                          : trace_by_tables<false>(trace, name, input, max_steps);
}
