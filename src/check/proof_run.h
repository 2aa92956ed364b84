// ctrsim-check's use of the prover: --prove after a comparison that found
// no difference, and --check-certificate.
#pragma once

#include "check/options.h"
#include "check/report.h"
#include "machine/machine.h"

// Tries to prove that the machines have the same outcome on every string
// over the report's alphabet, writing the certificate to
// options.certificate when proven. A difference that the proof finds is
// run again on both machines before it is reported.
ProofResult prove_for_report(const Report& report, const Machine& reference, const Machine& description);

// The exit status that the proof gives the comparison.
int proof_status(const ProofResult& proof);

// Ends the program with status 2 when --certificate names an input, the
// reference, the description or TESTS, which writing the certificate would
// overwrite. Files are compared by device and inode, so that another name
// for an input (a link, another path to it) is found too; a file that is
// not there yet is none of them.
void refuse_certificate_over_inputs(const Options& options);

// ctrsim-check --check-certificate FILE REF DESCRIPTION; returns the exit
// status.
int check_certificate_command(const Options& options);
