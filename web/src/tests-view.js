// The tests panel: graded strings and the comparison with a reference
// machine. The grading and the search for a counterexample are the core's.

const $ = (id) => document.getElementById(id);

export function createTestsView({ engine, prepare, description, reference, bound }) {
  const el = {
    text: $('tests-text'), grade: $('grade'), summary: $('grade-summary'), results: $('grade-results'),
    compare: $('compare'), compareResult: $('compare-result'),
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
      item.append(mark, ` line ${result.line}: ${result.expected.toLowerCase()} "${result.text}": got ${result.got}`);
      el.results.append(item);
    }
    el.summary.textContent = `${answer.passed} passed, ${answer.failed} failed`;
  }

  async function compare() {
    el.compareResult.className = 'compare-result';
    el.compareResult.textContent = 'Comparing…';
    const text = description();
    const machine = await prepare();
    if (!machine.loaded) {
      el.compareResult.textContent = `The machine does not load: ${machine.failure?.message ?? ''}`;
      return;
    }
    const answer = await engine.call('compare', { reference: reference.text(), maxLength: 10, maxSteps: bound() });
    el.compareResult.className = `compare-result ${answer.same ? 'same' : 'differ'}`;
    el.compareResult.textContent = answer.message;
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
