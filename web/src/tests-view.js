// The tests panel: graded strings, the comparison with a reference machine,
// and an exercise's check. The grading and the search for a counterexample
// are the core's, in a worker of their own (`checker`), so that stepping
// goes on meanwhile; Cancel stops that worker.
import { count, notCounted, number, withNumbers } from './words.js';
import { stringAt, stringCount } from './share.js';

const $ = (id) => document.getElementById(id);
const VERDICTS = ['ACCEPT', 'REJECT', 'LOOP', 'UNKNOWN'];

// What a result was made for, in the words of its note when it changed since.
const MADE_FOR = {
  machine: 'the machine', tests: 'the tests', reference: 'the reference machine', alphabet: 'the alphabet',
  length: 'the length', bound: 'the step bound',
};

export function createTestsView({ checker, prepare, description, reference, bound, exercise, onRun }) {
  const el = {
    text: $('tests-text'), grade: $('grade'), summary: $('grade-summary'), results: $('grade-results'),
    compare: $('compare'), compareResult: $('compare-result'), alphabet: $('compare-alphabet'), length: $('compare-length'),
    cancels: [$('grade-cancel'), $('compare-cancel'), $('exercise-cancel')], exerciseGrade: $('exercise-grade'), exerciseResult: $('exercise-result'),
  };

  // Every result keeps what it was made for (`made`); when any of it has
  // changed since, a note says so where the result stands and the result is
  // dimmed, until it is made again or the change is undone.
  const results = {
    grade: {
      note: $('grade-stale'), marked: [el.summary, el.results], again: 'Grade',
      inputs: () => ({ machine: description(), tests: el.text.value, bound: bound() }),
    },
    compare: {
      note: $('compare-stale'), marked: [el.compareResult], again: 'Compare',
      inputs: () => ({
        machine: description(), reference: reference.text(), alphabet: el.alphabet.value, length: el.length.value,
        bound: bound(),
      }),
    },
    exercise: { note: $('exercise-stale'), marked: [el.exerciseResult], again: 'Check my machine', inputs: () => ({ machine: description() }) },
  };

  function refresh() {
    for (const result of Object.values(results)) {
      const now = result.inputs();
      const changed = result.made ? Object.keys(now).filter((k) => now[k] !== result.made[k]) : [];
      result.note.hidden = changed.length === 0;
      if (changed.length > 0) {
        const names = changed.map((k) => MADE_FOR[k]);
        const what = names.length === 1 ? names[0] : `${names.slice(0, -1).join(', ')} and ${names.at(-1)}`;
        result.note.textContent = `Not what the page shows now: made before ${what} changed. ` +
          `Press ${result.again} again to update it.`;
      }
      for (const element of result.marked) element.classList.toggle('stale', changed.length > 0);
    }
  }

  // One check at a time; while it runs, its place shows the time it has
  // taken and Cancel is offered.
  let running = null;
  // `work(progress)`: progress(words) adds how far it has come.
  async function checking(result, place, button, what, work) {
    if (running) cancel();
    const inputs = result.inputs();
    result.made = null;
    refresh();
    const started = performance.now();
    let far = '';
    const show = () => {
      place.className = place.classList[0] ?? '';
      place.textContent = `${what}… ${far}${((performance.now() - started) / 1000).toFixed(1)} s`;
    };
    show();
    const mine = { place, button, ticker: setInterval(show, 200) };
    running = mine;
    button.hidden = false;
    try {
      await work((words) => {
        far = `${words}, `;
        if (running === mine) show();
      });
      result.made = inputs;
    } catch (error) {
      if (running === mine || error.message !== 'cancelled') {
        place.textContent = error.message === 'cancelled'
          ? `Cancelled after ${((performance.now() - started) / 1000).toFixed(1)} s.` : error.message;
        if (error.message !== 'cancelled') result.made = inputs;
      }
    } finally {
      clearInterval(mine.ticker);
      if (running === mine) running = null;
      button.hidden = true;
      refresh();
    }
  }

  function cancel() {
    checker.cancel();
  }

  function clearResults() {
    el.results.replaceChildren();
    el.summary.textContent = '';
  }

  // The machine in the editor, analysed; throws, in words, when it does not load.
  async function loaded() {
    const machine = await prepare();
    if (!machine.loaded) throw new Error('The text in the editor does not load: see the messages under it.');
    return machine;
  }

  async function grade() {
    clearResults();
    await checking(results.grade, el.summary, el.cancels[0], 'Grading', async (progress) => {
      await loaded();
      const answer = await checker.call('grade', { description: description(), tests: el.text.value, maxSteps: bound() },
        (p) => progress(`${number(p.graded)} of ${count(p.cases, 'case')}`));
      if (answer.error) {
        el.summary.textContent = answer.error;
        return;
      }
      for (const result of answer.results) {
        const item = document.createElement('li');
        item.className = result.passed ? 'pass' : 'fail';
        const mark = document.createElement('span');
        mark.className = 'mark';
        mark.textContent = result.passed ? '✓ passed' : '✗ failed';
        item.append(mark, ` line ${result.line}: ${result.expected.toLowerCase()} "${result.text}": ${withNumbers(result.got)}`);
        el.results.append(item);
      }
      el.summary.textContent = `${number(answer.passed)} passed, ${number(answer.failed)} failed`;
    });
  }

  function counterexample(place, head, lines, text) {
    place.className = 'compare-result differ';
    const span = document.createElement('span');
    span.textContent = `${head}: "${text}"\n${lines.join('\n')}\n`;
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'run-counterexample';
    button.id = place === el.compareResult ? 'run-counterexample' : 'run-exercise-counterexample';
    button.textContent = 'Run it';
    button.addEventListener('click', () => onRun(text));
    place.replaceChildren(span, button);
  }

  async function compare() {
    const place = el.compareResult;
    await checking(results.compare, place, el.cancels[1], 'Comparing', async (progress) => {
      const machine = await loaded();
      const length = Math.floor(Number(el.length.value));
      const maxLength = Number.isFinite(length) ? length : 10;
      // How many strings: over the alphabet given, else both machines' symbols.
      const other = el.alphabet.value ? null : await checker.call('analyse', { description: reference.text() });
      const symbols = new Set(new TextEncoder().encode(el.alphabet.value || machine.symbols + (other?.symbols ?? '')));
      const strings = stringCount(symbols.size, maxLength);
      if (Number.isFinite(strings) && (el.alphabet.value || other?.loaded)) progress(count(strings, 'string'));
      const answer = await checker.call('compare', {
        description: description(), reference: reference.text(), alphabet: el.alphabet.value, maxLength, maxSteps: bound(),
      });
      if (answer.error) {
        place.textContent = answer.error;
        return;
      }
      const over = `over "${answer.alphabet}" up to length ${maxLength}`;
      if (answer.same && answer.undecided) {
        // Not a pass: the reference reaches the step bound on these strings,
        // so nothing is expected of the machine there.
        place.className = 'compare-result undecided';
        place.textContent = `No difference on ${count(answer.strings, 'string')} ${over}, ` +
          `but ${number(answer.undecided)} undecided: the reference reaches the step bound on them.`;
        return;
      }
      if (answer.same) {
        place.className = 'compare-result same';
        place.textContent = `Same outcomes on all ${count(answer.strings, 'string')} ${over}.`;
        return;
      }
      counterexample(place, `Shortest counterexample ${over}`,
        [`  reference:    ${withNumbers(answer.reference)}`, `  this machine: ${withNumbers(answer.machine)}`],
        answer.counterexample);
    });
  }

  // The machine against the exercise's table of the reference's outcomes.
  async function checkExercise() {
    const place = el.exerciseResult;
    await checking(results.exercise, place, el.cancels[2], `Checking ${count(exercise.strings, 'string')}`, async () => {
      await loaded();
      const { alphabet, maxLength, maxSteps, table, strings } = exercise;
      const answer = await checker.call('exerciseCheck', { description: description(), alphabet, maxLength, maxSteps, table, strings });
      if (answer.error) {
        place.textContent = answer.error;
        return;
      }
      const over = `over "${alphabet}" up to length ${maxLength}`;
      const undecided = answer.undecided ? ` ${notCounted(answer.undecided, maxSteps)}` : '';
      if (answer.index === null) {
        place.className = 'compare-result same';
        place.textContent = `Right on all ${count(strings - answer.undecided, 'string')} ${over}.${undecided}`;
        return;
      }
      const text = stringAt(alphabet, answer.index);
      const mine = await checker.call('outcome', { description: description(), input: text, maxSteps });
      counterexample(place, `Shortest counterexample ${over}`,
        [`  expected:     ${VERDICTS[answer.expected]}`, `  your machine: ${withNumbers(mine.verdict)}`], text);
    });
  }

  el.grade.addEventListener('click', grade);
  el.compare.addEventListener('click', compare);
  el.exerciseGrade.addEventListener('click', checkExercise);
  for (const button of el.cancels) button.addEventListener('click', cancel);
  for (const input of [el.text, el.alphabet, el.length, $('bound')]) {
    input.addEventListener('input', refresh);
    input.addEventListener('change', refresh);
  }

  return {
    get text() {
      return el.text.value;
    },
    set text(value) {
      el.text.value = value;
      refresh();
    },
    // The machine or the reference changed.
    refresh,
    busy: () => running !== null,
  };
}
