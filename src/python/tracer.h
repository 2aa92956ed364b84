// The trace of a string, a batch of lines at a time, as ctrsim prints it when
// the string is a line of its standard input: a line read in pieces of 128
// bytes, each piece run to its end with a trace line for every
// configuration and then ----ACCEPT or ----REJECT. Nothing but the batch is
// kept, so a run that never halts can be followed for as long as wanted.
#pragma once

#include <cstddef>
#include <string>

#include "machine/simulator.h"
#include "python/loaded.h"

class Tracer {
public:
    Tracer(MachineHandle machine, std::string line);

    // The next lines, at most `batch` of them, as bytes; empty at the end.
    std::string more(std::size_t batch);

private:
    bool next_piece();

    MachineHandle machine_;
    std::string stream_;  // the line and its newline, as ctrsim's input holds it
    std::size_t read_ = 0;
    std::string piece_;  // the piece running: the run's views point into it
    Run run_{};
    bool running_ = false;
};
