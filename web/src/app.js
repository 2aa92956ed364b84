// The page: wires the editors, the diagram, the run and the tests panel to
// the two workers (the ctrsim core, and Graphviz).
import examples from 'ctrsim-examples';
import { createEditor, positionOf } from './editor.js';
import { createDiagram } from './diagram.js';
import { setupExport } from './export.js';
import { createRunView } from './run-view.js';
import { createTestsView } from './tests-view.js';
import { startWorker, connect } from './workers.js';
import { encodeState, decodeState, MAX_FIELD } from './share.js';

const $ = (id) => document.getElementById(id);
const STORAGE_KEY = 'ctrsim.last';

function notice(text) {
  const element = $('notice');
  element.textContent = text;
  element.hidden = text === '';
}

// The example's first string that is not empty: something to run.
const firstString = (example) => example.strings.find((s) => s !== '') ?? '';

// What the page starts with: the link's fields, else the last machine kept
// in this browser, else the first example.
async function initialState() {
  try {
    const fromLink = await decodeState(location.hash);
    if (fromLink) return { state: fromLink, from: 'link' };
  } catch (error) {
    notice(`This link cannot be read (${error.message}); it was ignored.`);
  }
  try {
    const kept = JSON.parse(localStorage.getItem(STORAGE_KEY) ?? 'null');
    if (kept && typeof kept === 'object') {
      const state = {};
      for (const field of ['description', 'input', 'tests', 'reference']) {
        state[field] = typeof kept[field] === 'string' ? kept[field].slice(0, MAX_FIELD) : '';
      }
      return { state, from: 'storage' };
    }
  } catch {
    // storage may be disabled or hold something else
  }
  const first = examples[0];
  return { state: { description: first.description, input: firstString(first), tests: '', reference: '' }, from: 'example' };
}

// ctrsim-lint's diagnostics as the editor's: line 0 is the whole file,
// shown at the start and underlining nothing.
function underlines(doc, diagnostics) {
  return diagnostics.map((d) => {
    const from = d.line === 0 ? 0 : positionOf(doc, d.line, d.column);
    const to = d.line === 0 ? 0 : positionOf(doc, d.line, d.column + d.length);
    return { from, to: Math.max(to, from), severity: d.severity === 'note' ? 'info' : d.severity, message: d.message };
  });
}

async function main() {
  const engine = connect(await startWorker('engine'));
  const draw = connect(await startWorker('draw'));
  const diagram = createDiagram($('diagram'));
  const { state: start, from } = await initialState();

  // The newest analysis (diagnostics, load result, drawing) of a text.
  let analysed = { text: null, answer: null };
  let analysing = null;
  let drawnDot = null; // the drawing asked for last
  let shownDot = null; // the drawing on screen

  function analyse(text) {
    if (analysed.text === text) return Promise.resolve(analysed.answer);
    if (analysing?.text === text) return analysing.promise;
    const promise = engine.call('analyse', { description: text }).then((answer) => {
      analysed = { text, answer };
      showAnalysis(answer);
      return answer;
    });
    analysing = { text, promise };
    return promise;
  }

  function showAnalysis(answer) {
    const status = $('load-status');
    const problems = answer.diagnostics.filter((d) => d.severity === 'error').length;
    if (answer.loaded) {
      const cautions = answer.diagnostics.length - problems;
      status.className = 'load-status';
      status.textContent = `${answer.states.length} states, ${answer.transitions.length} transitions` +
        (cautions ? `, ${cautions} caution${cautions > 1 ? 's' : ''}` : '');
      if (answer.dot !== drawnDot) {
        drawnDot = answer.dot;
        draw.call('draw', { dot: answer.dot }).then((drawn) => {
          if (drawn.skipped || drawnDot !== answer.dot) return;
          diagram.show(drawn.svg);
          shownDot = answer.dot;
          $('diagram').dataset.drawn = String(Number($('diagram').dataset.drawn ?? 0) + 1);
          $('diagram').dataset.drawnAt = String(performance.now());
        }, (error) => {
          diagram.message(`Graphviz: ${error.message}`);
          shownDot = answer.dot;
        });
      }
    } else {
      status.className = 'load-status bad';
      status.textContent = answer.failure.message;
    }
  }

  setupExport({
    container: $('export'),
    diagram: $('diagram'),
    draw,
    engine,
    machine: () => (analysed.text === machine.text() && analysed.answer?.loaded
      ? { description: analysed.text, dot: analysed.answer.dot } : null),
  });

  const machine = createEditor({
    parent: $('editor'),
    doc: start.description,
    label: 'Machine description',
    onChange: () => {
      runView.discard();
      keep();
    },
    lint: async (view) => {
      const doc = view.state.doc;
      const answer = await analyse(doc.toString());
      return view.state.doc === doc ? underlines(doc, answer.diagnostics) : [];
    },
  });
  const reference = createEditor({
    parent: $('reference-editor'),
    doc: start.reference,
    height: '10rem',
    label: 'Reference machine description',
    onChange: () => {
      tests.clearComparison();
      keep();
    },
    // An empty reference is no mistake: nothing is compared yet.
    lint: async (view) => {
      const doc = view.state.doc;
      if (doc.length === 0) return [];
      const answer = await engine.call('lint', { description: doc.toString() });
      return view.state.doc === doc ? underlines(doc, answer.diagnostics) : [];
    },
  });

  const prepare = () => analyse(machine.text());
  const runView = createRunView({ engine, diagram, editor: machine, prepare });
  const tests = createTestsView({
    engine, prepare, reference, description: () => machine.text(),
    bound: () => Math.max(1, Math.min(Math.floor(Number($('bound').value)) || 1e6, 1e8)),
    onRun: (text) => {
      runView.input = text;
      keep();
      $('end').click();
      $('input').focus();
    },
  });
  runView.input = start.input;
  tests.text = start.tests;

  const current = () => ({ description: machine.text(), input: runView.input, tests: tests.text, reference: reference.text() });
  let keeping = null;
  function keep() {
    clearTimeout(keeping);
    keeping = setTimeout(() => {
      try {
        localStorage.setItem(STORAGE_KEY, JSON.stringify(current()));
      } catch {
        // storage full or disabled: the page works without it
      }
    }, 300);
  }
  $('input').addEventListener('input', keep);
  $('tests-text').addEventListener('input', keep);

  // Examples, bundled at build time from examples/.
  const strings = $('example-strings');
  function offerStrings(list) {
    strings.replaceChildren(...list.map((s) => Object.assign(document.createElement('option'), { value: s })));
  }
  for (const select of [$('examples'), $('reference-example')]) {
    for (const [index, example] of examples.entries()) {
      select.append(Object.assign(document.createElement('option'), { value: String(index), textContent: example.title }));
    }
  }
  $('examples').addEventListener('change', (event) => {
    const example = examples[Number(event.target.value)];
    if (!example) return;
    machine.setText(example.description);
    runView.input = firstString(example);
    offerStrings(example.strings);
    tests.text = '';
    keep();
  });
  $('reference-example').addEventListener('change', (event) => {
    const example = examples[Number(event.target.value)];
    if (example) reference.setText(example.description);
  });
  const matching = examples.find((e) => e.description === start.description);
  if (matching) {
    $('examples').value = String(examples.indexOf(matching));
    offerStrings(matching.strings);
  }

  $('share').addEventListener('click', async () => {
    const fragment = await encodeState(current());
    history.replaceState(null, '', `#${fragment}`);
    try {
      await navigator.clipboard.writeText(location.href);
      notice('Link copied: it holds the machine, the input and the tests.');
    } catch {
      notice('The link is in the address bar: it holds the machine, the input and the tests.');
    }
  });

  if (from === 'link') notice('Opened from a link. Nothing runs until you press a button.');
  analyse(machine.text());
  // For the browser tests and the benchmark.
  window.ctrsimPage = {
    status: runView.status,
    showTimes: runView.showTimes,
    analysed: () => analysed.answer,
    // True when the current text is analysed and, if it loads, drawn.
    quiet: () => analysed.text === machine.text() && (!analysed.answer.loaded || shownDot === analysed.answer.dot),
    text: () => machine.text(),
    diagnostics: () => machine.diagnostics(),
    referenceText: () => reference.text(),
    setReferenceText: (text) => reference.setText(text),
    setText: (text) => machine.setText(text),
  };
  document.body.dataset.ready = 'true';
}

main().catch((error) => notice(`The page could not start: ${error.message}`));
