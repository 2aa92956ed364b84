// The exit statuses of the companion programs, the same for each, so that a
// script can act on them. ctrsim keeps its own.
#pragma once

enum ExitStatus : int {
    exit_passed = 0,     // every case passed, no difference, nothing wrong
    exit_failed = 1,     // a case failed or a difference was found
    exit_usage = 2,      // a usage error, or a file that cannot be read or written
    exit_refused = 3,    // a description (or the reference) does not load
    exit_undecided = 4,  // nothing failed, but some strings were left undecided
};
