/*
 * Replays a line as ctrsim reads it and hands out the trace in batches. With no run on, `more`
 * fetches the next piece and prints its start; with a halted run it prints the verdict; otherwise
 * it steps on. The members keep the place between calls, so a batch may end anywhere.
 */
#include "python/tracer.h"

#include <utility>

#include "common/output.h"
#include "machine/stepping.h"

namespace {

// ctrsim reads its input with fgets into 129 bytes: at most 128 bytes a
// piece, the newline ending it, and the piece cut at its newline or at its
// first zero byte.
constexpr std::size_t piece_bytes = 128;

}  // namespace

Tracer::Tracer(MachineHandle machine, std::string line) : machine_(std::move(machine)), stream_(std::move(line)) {
    stream_ += '\n';
}

bool Tracer::next_piece() {
    if (read_ >= stream_.size()) return false;
    std::size_t end = read_;
    while (end < stream_.size() && end - read_ < piece_bytes && stream_[end] != '\n') ++end;
    // A full piece leaves its newline behind: 128 bytes and a newline make pieces of 128 and 1,
    // the second run as the empty string.
    if (end < stream_.size() && end - read_ < piece_bytes) ++end;  // the newline, read with the piece
    piece_.assign(stream_, read_, end - read_);
    read_ = end;
    const std::size_t cut = piece_.find_first_of(std::string_view("\n\0", 2));
    if (cut != std::string::npos) piece_.resize(cut);
    // Comes after the cut, so that the view has the final length.
    run_ = {{machine_->machine.start_state, piece_, 0, 0}, false, false, 0};
    return true;
}

std::string Tracer::more(std::size_t batch) {
    const Machine& machine = machine_->machine;
    std::string text;
    Output out = string_output(text);
    const auto print = [&](const Configuration& at) { print_ID(machine, out, at.state, at.unread, at.c1, at.c2); };
    std::size_t lines = 0;
    while (lines < batch) {
        if (!running_) {
            if (!next_piece()) break;
            print(run_.end);
            ++lines;
            running_ = true;
        } else if (run_.halted) {
            out_text(out, run_.accepted ? "----ACCEPT\n" : "----REJECT\n");
            ++lines;
            running_ = false;
        } else {
            const uint64_t before = run_.steps;
            // The limit counts from the run's start: 7 steps done and 3 lines left give 10.
            run_ = run_steps_from(machine, run_, before + (batch - lines),
                                  [&](const Configuration& at, const Transition*) {
                                      print(at);
                                      return true;
                                  });
            lines += static_cast<std::size_t>(run_.steps - before);
        }
    }
    out_flush(out);
    return text;
}
