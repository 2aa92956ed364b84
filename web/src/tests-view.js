// The tests panel: graded strings and the comparison with a reference
// machine. The grading and the search for a counterexample are the core's.

const $ = (id) => document.getElementById(id);

export function createTestsView({ engine, prepare, description, reference, bound, onRun }) {
  const el = {
    text: $('tests-text'), grade: $('grade'), summary: $('grade-summary'), results: $('grade-results'),
    compare: $('compare'), compareResult: $('compare-result'), alphabet: $('compare-alphabet'), length: $('compare-length'),
  };

  function clearResults() {
    el.results.replaceChildren();
    el.summary.textContent = '';
  }

  async function grade() {
    clearResults();
    const text = description();
    const machine = await prepare();
    if (!machine.loaded) {
      el.summary.textContent = `The machine does not load: ${machine.failure?.message ?? ''}`;
      return;
    }
    const answer = await engine.call('grade', { description: text, tests: el.text.value, maxSteps: bound() });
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
      item.append(mark, ` line ${result.line}: ${result.expected.toLowerCase()} "${result.text}": ${result.got}`);
      el.results.append(item);
    }
    el.summary.textContent = `${answer.passed} passed, ${answer.failed} failed`;
  }

  async function compare() {
    el.compareResult.className = 'compare-result';
    el.compareResult.textContent = 'Comparing…';
    const described = description();
    const machine = await prepare();
    if (!machine.loaded) {
      el.compareResult.textContent = `The machine does not load: ${machine.failure?.message ?? ''}`;
      return;
    }
    const length = Math.floor(Number(el.length.value));
    const answer = await engine.call('compare', {
      description: described, reference: reference.text(), alphabet: el.alphabet.value, maxLength: Number.isFinite(length) ? length : 10, maxSteps: bound(),
    });
    if (answer.error) {
      el.compareResult.textContent = answer.error;
      return;
    }
    const over = `over "${answer.alphabet}" up to length ${length}`;
    if (answer.same && answer.undecided) {
      // Not a pass: the reference reaches the step bound on these strings,
      // so nothing is expected of the machine there.
      el.compareResult.className = 'compare-result undecided';
      el.compareResult.textContent = `No difference on ${answer.strings.toLocaleString('en')} strings ${over}, ` +
        `but ${answer.undecided.toLocaleString('en')} undecided: the reference reaches the step bound on them.`;
      return;
    }
    if (answer.same) {
      el.compareResult.className = 'compare-result same';
      el.compareResult.textContent = `Same outcomes on all ${answer.strings.toLocaleString('en')} strings ${over}.`;
      return;
    }
    el.compareResult.className = 'compare-result differ';
    const text = document.createElement('span');
    text.textContent = `Shortest counterexample ${over}: "${answer.counterexample}"\n` +
      `  reference:    ${answer.reference}\n  this machine: ${answer.machine}\n`;
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'run-counterexample';
    button.textContent = 'Run it';
    button.addEventListener('click', () => onRun(answer.counterexample));
    el.compareResult.replaceChildren(text, button);
  }

  el.grade.addEventListener('click', () => grade().catch((error) => { el.summary.textContent = error.message; }));
  el.compare.addEventListener('click', () => compare().catch((error) => { el.compareResult.textContent = error.message; }));
  el.text.addEventListener('input', clearResults);

  return {
    get text() {
      return el.text.value;
    },
    set text(value) {
      el.text.value = value;
      clearResults();
    },
    clearComparison() {
      el.compareResult.textContent = '';
    },
  };
}
