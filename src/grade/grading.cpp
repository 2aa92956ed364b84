/*
 * Grades one submission against the reference: reads and loads its file, runs it on the enumerated
 * strings and then on the graded lines, and turns the results into marks, a counterexample and a
 * score. The comparisons append marks to the Grade, a passing proof may then rewrite failed ones,
 * and the tally comes last because it counts the marks as they finally stand. A submission that is
 * refused or whose grading stopped skips straight to the tally with no marks at all.
 */
#include "grade/grading.h"

#include "check/outcome_text.h"
#include "check/refusal.h"
#include "common/exit_status.h"
#include "grade/submission_file.h"
#include "lint/lint.h"

namespace {

// A point needs strings that were run: an item of no string earns nothing.
Mark mark_of(uint64_t strings, uint64_t differences, uint64_t undecided) {
    // A difference outweighs undecided strings: 8 strings with 2 differences and 3 undecided are
    // failed, not undecided.
    if (differences != 0) return Mark::failed;
    if (strings == 0) return Mark::undecided;
    return undecided != 0 ? Mark::undecided : Mark::passed;
}

// Adds to counters that start at zero, so it runs once for a grade, after slow_runs has had its
// chance to change marks.
void tally_marks(const Course& course, Grade& grade) {
    const auto add = [&](Mark mark) {
        ++(mark == Mark::passed ? grade.passed : mark == Mark::failed ? grade.failed : grade.undecided);
    };
    for (const LengthMark& m : grade.lengths) add(m.mark);
    for (const LineMark& m : grade.lines) add(m.mark);
    if (grade.proof) add(grade.proof->mark);
    grade.maximum = course.items();
    // Such a grade holds no marks, so the loops above counted nothing and the loss has to be set
    // here.
    if (grade.standing != Standing::loaded) grade.failed = grade.maximum;  // every point lost
    // With 9 of 10 items passed the score is 9, or 0 under all_or_nothing; there an undecided item
    // costs everything just as a failed one does.
    grade.score = course.options.all_or_nothing ? (grade.passed == grade.maximum ? grade.maximum : 0) : grade.passed;
}

void compare_lengths(const Course& course, Grade& grade) {
    const GradeOptions& options = course.options;
    const ComparePlan plan{
        course.reference, grade.machine, course.alphabet, options.max_length, options.max_steps, true, 1};
    Comparison comparison = compare_sharing_prefixes(plan);
    for (LengthTotals& tally : comparison.lengths) {
        LengthMark mark{std::move(tally), Mark::passed, std::nullopt, std::nullopt};
        // The move above has emptied `tally`, so the counts are read from their new place in the
        // mark.
        mark.mark = mark_of(mark.tally.strings, mark.tally.differences, mark.tally.undecided);
        grade.lengths.push_back(std::move(mark));
    }
    // The outcomes view the strings, which stay where they are from here on.
    for (LengthMark& mark : grade.lengths) {
        // This needs a loop of its own: while marks are still being appended the vector may grow
        // and move them, and a view of a short string kept inside its string object would then
        // dangle.
        if (!mark.tally.first_difference) continue;
        mark.expected = run_to_outcome(course.reference, *mark.tally.first_difference, options.max_steps);
        mark.outcome = run_to_outcome(grade.machine, *mark.tally.first_difference, options.max_steps);
        if (!grade.counterexample) grade.counterexample = *mark.tally.first_difference;
    }
}

// Appends one mark for each course line, in order, so that the same index serves grade.lines and
// course.lines; find_counterexample and the item texts rely on it.
void compare_lines(const Course& course, Grade& grade) {
    for (const GradedLine& line : course.lines) {
        // A closed set can only tell a loop from a run past the bound, which
        // matters where the reference loops: elsewhere both differ alike.
        const Outcome outcome =
            run_to_outcome(grade.machine, line.text, course.options.max_steps, line.reference.verdict == Verdict::loop);
        const Verdict a = line.reference.verdict, b = outcome.verdict;
        const Mark mark = mark_of(1, differ(a, b), undecided(a));
        grade.lines.push_back({mark, outcome});
        // A counterexample already found by compare_lengths stays, which is why the lengths are
        // compared first.
        if (mark == Mark::failed && !grade.counterexample) grade.counterexample = line.text;
    }
}

// The counterexample once the marks are final: the first string of a
// failed length, else of a failed line.
void find_counterexample(const Course& course, Grade& grade) {
    // The string held so far may belong to an item that slow_runs has just passed.
    grade.counterexample.reset();
    for (const LengthMark& mark : grade.lengths)
        if (mark.mark == Mark::failed && mark.tally.first_difference) {
            grade.counterexample = *mark.tally.first_difference;
            return;
        }
    for (std::size_t i = 0; i < grade.lines.size(); ++i)
        if (grade.lines[i].mark == Mark::failed) {
            grade.counterexample = course.lines[i].text;
            return;
        }
}

// After a proof that both halt on every string with the same outcome: every
// failed item failed only by slow runs (prove_submission tries no other),
// whose outcome the proof shows right. They pass, unless --slow-fails.
void slow_runs(const Course& course, Grade& grade) {
    const auto clear = [&](auto& mark) {
        if (mark.mark != Mark::failed) return;
        // Set even when the mark stays failed, so that the item's detail can say the run is slow
        // rather than wrong.
        mark.slow = true;
        if (!course.options.slow_fails) mark.mark = Mark::passed;
    };
    for (LengthMark& mark : grade.lengths) clear(mark);
    for (LineMark& mark : grade.lines) clear(mark);
    find_counterexample(course, grade);
}

}  // namespace

Grade grade_submission(const Course& course, const char* path) {
    Grade grade;
    grade.file = path;
    std::string cautions;
    Output caution_out = string_output(cautions);
    std::string bytes;
    MachineOrRefusal loaded;
    if (std::optional<Failure> unread = read_submission(path, bytes))
        loaded.refusal = Refusal{path, std::move(*unread), {}, {}};
    else
        loaded = load_bytes_or_refuse(path, std::move(bytes), caution_out);
    if (loaded.refusal) {
        grade.standing = Standing::refused;
        // Built before the moves below take the bytes and diagnostics out of the refusal.
        grade.message = refusal_message(*loaded.refusal);
        grade.unread = loaded.refusal->failure.status == exit_usage;
        grade.bytes = std::move(loaded.refusal->bytes);
        grade.diagnostics = std::move(loaded.refusal->diagnostics);
        tally_marks(course, grade);
        return grade;
    }
    grade.standing = Standing::loaded;
    grade.machine = std::move(loaded.machine);
    grade.bytes = std::move(loaded.bytes);
    grade.diagnostics = lint_description(grade.bytes);
    build_selection(grade.machine);
    compare_lengths(course, grade);
    compare_lines(course, grade);
#ifdef CTRSIM_PROVER
    if (course.options.prove) {
        grade.proof = prove_submission(course, grade);
        // Only a passed proof may clear failures; slow_runs takes its word that the outcomes are
        // right.
        if (grade.proof->mark == Mark::passed) slow_runs(course, grade);
        // The proof's string serves only when no length or line has given one, and is looked at
        // after slow_runs has recomputed the counterexample.
        if (grade.proof->difference && !grade.counterexample) grade.counterexample = grade.proof->difference;
    }
#endif
    tally_marks(course, grade);
    return grade;
}

Grade grade_error(const Course& course, const char* path, Standing standing, std::string message) {
    Grade grade;
    grade.file = path;
    grade.standing = standing;
    grade.message = std::move(message);
    tally_marks(course, grade);
    return grade;
}

// One failed item and two undecided ones give exit_failed: a lost point outweighs undecided items.
int grade_status(const Grade& grade) {
    if (grade.standing != Standing::loaded || grade.failed != 0) return exit_failed;
    return grade.undecided != 0 ? exit_undecided : exit_passed;
}

Grade unfinished_grade(const Course& course, const char* path, const ChildEnd& end) {
    // Tested before the status is put into words, so a time-out is reported as the limit and not
    // by how the child ended.
    if (end.timed_out)
        return grade_error(
            course, path, Standing::timed_out,
            "grading it took more than " + counted(course.options.time_limit, "second", "seconds") + " (--time-limit)");
    return grade_error(course, path, Standing::error, "grading it " + child_end_text(end.status));
}
