/*
 * Runs the prover on two machines and words its results, and checks a certificate read back from a
 * file. prove_for_report turns a proof, a difference or a failure into a ProofResult, which
 * proof_status maps to an exit status; check_certificate_command loads the machines itself and
 * prints its own result. Both word a positive result through claim, so a fresh proof and a checked
 * certificate say the same thing. In each array of two the reference is at index 0 and the
 * description at index 1. refuse_certificate_over_inputs protects the inputs only if it is called
 * before prove_for_report writes the certificate.
 */
#include "check/proof_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "check/outcome_text.h"
#include "check/refusal.h"
#include "common/escape.h"
#include "common/exit_status.h"
#include "common/output.h"
#include "common/read_file.h"
#include "prove/certificate.h"
#include "prove/check.h"
#include "prove/deep_search.h"
#include "prove/halting.h"
#include "prove/proof_words.h"
#include "prove/prove.h"

namespace {

// What a checked certificate shows, in words, with `rounds` the states of
// a machine not shown to halt whose moves may go round for ever; the file
// names as a terminal shows them when `terminal`.
std::string claim(const Options& options, const Product& product, const std::array<bool, 2>& halts,
                  const std::array<std::vector<int32_t>, 2>& rounds, bool terminal = false) {
    const std::string description = shown_bytes(options.description, terminal);
    const std::string reference = shown_bytes(options.reference, terminal);
    const std::string over = "every string over " + alphabet_text(product.alphabet);
    // Only when both machines halt on every string does the claim cover all strings without a
    // condition. Otherwise it is limited to the strings on which both halt, and the text goes on
    // to say which moves may run for ever.
    if (halts[0] && halts[1])
        return description + " and the reference " + reference + " have the same outcome on " + over +
               ": both halt on every string and they accept the same strings";
    std::string text = "on " + over + " on which both halt, " + description + " and the reference " + reference +
                       " have the same outcome";
    // The names are in the product's order, reference first, because halts and rounds are indexed
    // the same way.
    return text + "; " + may_run_for_ever_words(product, {reference, description}, halts, rounds);
}

// Why the machines not shown to halt may not, in the product's terms: "m.ctr:
// its moves that read nothing can go round #3 without lowering a counter
// that they never raise".
std::string halting_detail(const std::array<std::string, 2>& names, const Proof& proof, const std::string& between) {
    std::string text;
    // Counts down so that the description, at index 1, comes before the reference. A machine that
    // is shown to halt, or that has no reason recorded, adds nothing, so the result is empty when
    // neither has anything to say; `between` appears only when both do.
    for (int k = 1; k >= 0; --k)
        if (!proof.halts[k] && !proof.may_loop[k].empty())
            text += (text.empty() ? "" : between) + names[k] + ": " + proof.may_loop[k];
    return text;
}

// The certificate's first lines: which machines it is for, and why a
// machine is not claimed to halt.
std::string certificate_header(const Options& options, const Proof& proof) {
    // The separator starts a new comment line, so that a second machine's reason also stands
    // behind "//" and is not taken for part of the certificate proper.
    const std::string detail = halting_detail({escape_bytes(options.reference), escape_bytes(options.description)},
                                              proof, "\n// not shown to halt: ");
    return "// ctrsim-check certificate for the reference " + escape_bytes(options.reference) + " and " +
           escape_bytes(options.description) + "\n" + (detail.empty() ? "" : "// not shown to halt: " + detail + "\n");
}

void write_certificate(const char* path, const std::string& text) {
    std::FILE* out = std::fopen(path, "wb");
    // The comparison with text.size() catches a short write. The result is kept while the file is
    // closed, since fclose flushes buffered bytes and can itself fail, for example on a full disk;
    // either failure ends the program.
    const bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out == nullptr || std::fclose(out) != 0 || !written)
        end_with({"ctrsim-check: cannot write " + std::string(path) + ": " + std::strerror(errno) + "\n", exit_usage});
}

}  // namespace

ProofResult prove_for_report(const Report& report, const Machine& reference, const Machine& description) {
    const Options& options = report.options;
    // The text report shows file names as a terminal does when it goes to
    // one; JSON and JUnit escape them themselves.
    const bool terminal = options.format == Format::text && standard_output().terminal;
    // This order fixes the indexes used below: halts[0] is about the reference and halts[1] about
    // the description.
    const Product product{{&reference, &description}, report.alphabet};
    Proof proof = prove_equivalence(reference, description, report.alphabet);
    // The deeper search runs only when there is no proof. Its result adds to the message of both
    // the DIFFERENT and the UNKNOWN case, so it has to come before the switch.
    const DeepSearch deep = proof.verdict == ProofVerdict::proven
                                ? DeepSearch{}
                                : look_deeper(reference, description, report.alphabet, options.max_steps, proof);
    switch (proof.verdict) {
        case ProofVerdict::proven: {
            const std::string message =
                claim(options, product, proof.halts, proof.rounds, terminal) + "; " + certificate_words(proof);
            // The header goes in front of the prover's text once, so the file written here and the
            // certificate kept in the result have the same bytes. The file is written first,
            // because the string is moved into the result afterwards.
            std::string certificate = certificate_header(options, proof) + proof.certificate;
            if (options.certificate) write_certificate(options.certificate, certificate);
            return {
                "PROVEN",
                proof.halts[0] && proof.halts[1],
                message,
                "",
                {},
                {},
                halting_detail({shown_bytes(options.reference, terminal), shown_bytes(options.description, terminal)},
                               proof, "; "),
                std::move(certificate)};
        }
        case ProofVerdict::different: {
            // Both machines are run on the string with the user's step bound, and the verdicts of
            // these runs decide what is reported. If they do not differ, the result is UNKNOWN
            // with a message about the string, not DIFFERENT.
            const Outcome expected = run_to_outcome(reference, proof.difference, options.max_steps);
            const Outcome got = run_to_outcome(description, proof.difference, options.max_steps);
            if (!differ(expected.verdict, got.verdict))
                return {"UNKNOWN", false, unshown_difference_words(report.alphabet, proof.difference), ""};
            const CaseResult c{0, proof.difference, false, expected, got, CaseStatus::failed};
            return {"DIFFERENT",      false,    case_message(report, c) + "; " + difference_words(deep),
                    proof.difference, expected, got};
        }
        case ProofVerdict::unknown: break;
    }
    // Reached only by the unknown verdict, since the other two cases return.
    const MachineNames names{"the reference", shown_bytes(options.description, terminal)};
    return {"UNKNOWN", false, unknown_words(product, names, proof.failure, deep), "", {}, {}, proof.reason};
}

int proof_status(const ProofResult& proof) {
    // The verdict is a C string; as a string_view it is compared by its characters and not by its
    // address.
    const std::string_view verdict = proof.verdict;
    if (verdict == "DIFFERENT") return exit_failed;
    // PROVEN alone is not enough to pass: when a machine is not shown to halt, every_string is
    // false and the status is exit_undecided, as it is for UNKNOWN.
    return verdict == "PROVEN" && proof.every_string ? exit_passed : exit_undecided;
}

void refuse_certificate_over_inputs(const Options& options) {
    struct stat certificate;
    // If stat fails on the certificate's path, there is no file to compare with the inputs, and
    // the function returns without refusing.
    if (options.certificate == nullptr || stat(options.certificate, &certificate) != 0) return;
    const std::pair<const char*, const char*> inputs[] = {{"the reference ", options.reference},
                                                          {"the description ", options.description},
                                                          {"the tests file ", options.tests}};
    for (const auto& [what, path] : inputs) {
        struct stat input;
        // A null path is an input that was not given. One that stat cannot find is passed over
        // too, as it cannot be matched with the certificate.
        if (path == nullptr || stat(path, &input) != 0) continue;
        // Both numbers must match, because an inode number is unique only within its device.
        if (input.st_dev != certificate.st_dev || input.st_ino != certificate.st_ino) continue;
        const bool terminal = standard_error().terminal;
        end_with({"ctrsim-check: cannot write the certificate to " + shown_bytes(options.certificate, terminal) +
                      ": it is " + what + shown_bytes(path, terminal) + "\n",
                  exit_usage});
    }
}

// Messages that end the program are escaped for standard error, and the result line for standard
// output, since one may be a terminal while the other is not. The machines are loaded first
// because read_certificate needs them to read the text.
int check_certificate_command(const Options& options) {
    MachineOrRefusal reference = load_or_refuse(options.reference, standard_error());
    if (reference.refusal) end_with(reference.refusal->failure);
    MachineOrRefusal description = load_or_refuse(options.description, standard_error());
    if (description.refusal) end_with(description.refusal->failure);
    // The file's name and bytes as each stream shows them.
    const bool terminal = standard_error().terminal;
    Output& out = standard_output();
    const std::string path = shown_bytes(options.check_certificate, terminal);
    std::string text;
    if (!read_file(options.check_certificate, text))
        end_with({"ctrsim-check: cannot read " + path + ": " + std::strerror(errno) + "\n", exit_usage});
    Certificate certificate;
    std::string error;
    const std::array<const Machine*, 2> machines{&reference.machine, &description.machine};
    if (!read_certificate(text, machines, certificate, error, terminal))
        end_with({"ctrsim-check: " + path + ": " + error + "\n", exit_usage});
    const CertificateCheck check = check_certificate({machines, certificate.alphabet}, certificate);
    // A check that stopped gave no answer, so it ends as a usage error before `valid` is looked
    // at. Only a completed check may say that the certificate fails, with exit_failed.
    if (check.stopped) end_with({"ctrsim-check: " + path + ": refused: " + check.reason + "\n", exit_usage});
    const std::string name = shown_bytes(options.check_certificate, out.terminal);
    if (!check.valid) {
        out_text(out, "certificate " + name + " fails: " + check.reason + "\n");
        return exit_failed;
    }
    const std::array<HaltingProof, 2> halting = halting_proofs({machines, certificate.alphabet}, certificate);
    std::array<std::vector<int32_t>, 2> rounds;
    // Only a machine that the certificate does not claim to halt, and that halting_proofs does not
    // show to halt either, gets its states listed; for the others the list stays empty.
    for (int k = 0; k < 2; ++k)
        if (!certificate.halts[k] && !halting[k].halts) rounds[k] = halting[k].states;
    out_text(out, "certificate " + name + " holds: " +
                      claim(options, {machines, certificate.alphabet}, certificate.halts, rounds, out.terminal) + "; " +
                      checked_words(check.obligations, !certificate.pairs.empty()) + "\n");
    // A valid certificate passes only if it claims halting for both machines. The claim is
    // otherwise conditional, and the status is exit_undecided, as proof_status gives for such a
    // proof.
    return certificate.halts[0] && certificate.halts[1] ? exit_passed : exit_undecided;
}
