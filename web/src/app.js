// The page: wires the editors, the diagram, the run and the tests panel to
// the workers (the ctrsim core for stepping, another for grading and
// comparing, and Graphviz).
import examples from 'ctrsim-examples';
import { createEditor, positionOf } from './editor.js';
import { createDiagram } from './diagram.js';
import { setupExport } from './export.js';
import { createRunView } from './run-view.js';
import { createTestsView } from './tests-view.js';
import { startWorker, connect, restartable } from './workers.js';
import {
  encodeState, decodeState, encodeExercise, decodeExercise, outcomeAt, stringCount, MAX_FIELD, MAX_TABLE_STRINGS,
} from './share.js';
import { asFile, count, number } from './words.js';

const $ = (id) => document.getElementById(id);
const STORAGE_KEY = 'ctrsim.last';
const YOURS_KEY = 'ctrsim.yours'; // the student's own machine, when an example replaced it

function notice(text) {
  const element = $('notice');
  element.textContent = text;
  element.hidden = text === '';
}

function stored(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null; // storage may be disabled
  }
}

function store(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch {
    // storage full or disabled: the page works without it
  }
}

// The example's first string that is not empty: something to run.
const firstString = (example) => example.strings.find((s) => s !== '') ?? '';

// What the page starts with: an exercise's link, a link's fields, else the
// last machine kept in this browser, else the first example.
async function initialState() {
  try {
    const exercise = await decodeExercise(location.hash);
    if (exercise) return { state: { ...exercise, reference: '' }, from: 'exercise', exercise };
    const fromLink = await decodeState(location.hash);
    if (fromLink) return { state: fromLink, from: 'link' };
  } catch (error) {
    notice(`This link cannot be read (${error.message}); it was ignored.`);
  }
  try {
    const kept = JSON.parse(stored(STORAGE_KEY) ?? 'null');
    if (kept && typeof kept === 'object') {
      const state = {};
      for (const field of ['description', 'input', 'tests', 'reference']) {
        state[field] = typeof kept[field] === 'string' ? kept[field].slice(0, MAX_FIELD) : '';
      }
      return { state, from: 'storage' };
    }
  } catch {
    // storage may hold something else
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

const place = (d) => (d.line === 0 ? 'The whole file' : `Line ${d.line}`);

async function main() {
  const engine = connect(await startWorker('engine'));
  const checker = restartable('engine');
  const draw = connect(await startWorker('draw'));
  const diagram = createDiagram($('diagram'));
  const { state: start, from, exercise } = await initialState();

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

  // Every diagnostic in words under the editor, each a button that puts the
  // cursor on its place; redrawn only when they change, as the list is read
  // out as it changes.
  let listed = null;
  function showProblems(diagnostics) {
    const key = JSON.stringify(diagnostics);
    if (key === listed) return;
    listed = key;
    const list = $('problems');
    if (diagnostics.length === 0) {
      const item = document.createElement('li');
      item.className = 'none';
      item.textContent = 'No problems found.';
      list.replaceChildren(item);
      return;
    }
    list.replaceChildren(...diagnostics.map((d) => {
      const item = document.createElement('li');
      item.className = d.severity;
      const button = document.createElement('button');
      button.type = 'button';
      const kind = { error: 'error', warning: 'caution', note: 'note' }[d.severity];
      button.textContent = `${place(d)}: ${kind}: ${d.message}`;
      button.addEventListener('click', () => machine.goTo(d.line, d.column));
      item.append(button);
      return item;
    }));
  }

  function showAnalysis(answer) {
    showProblems(answer.diagnostics);
    const status = $('load-status');
    const errors = answer.diagnostics.filter((d) => d.severity === 'error');
    const cautions = answer.diagnostics.filter((d) => d.severity === 'warning').length;
    const notes = answer.diagnostics.filter((d) => d.severity === 'note').length;
    $('load-detail').hidden = answer.loaded;
    if (answer.loaded) {
      status.className = 'load-status';
      status.textContent = [count(answer.states.length, 'state'), count(answer.transitions.length, 'transition'),
        ...(cautions ? [count(cautions, 'caution')] : []), ...(notes ? [count(notes, 'note')] : [])].join(', ');
      $('diagram-stale').hidden = true;
      $('run-stale').hidden = true;
      diagram.stale(false);
      if (answer.dot !== drawnDot) {
        drawnDot = answer.dot;
        draw.call('draw', { dot: answer.dot }).then((drawn) => {
          if (drawn.skipped || drawnDot !== answer.dot) return;
          diagram.show(drawn.svg);
          shownDot = answer.dot;
          runView.showStart();
          $('diagram').dataset.drawn = String(Number($('diagram').dataset.drawn ?? 0) + 1);
          $('diagram').dataset.drawnAt = String(performance.now());
        }, (error) => {
          diagram.message(`Graphviz: ${error.message}`);
          shownDot = answer.dot;
        });
      } else {
        runView.showStart();
      }
      return;
    }
    // The first error in ctrsim-lint's words; ctrsim's own message beside it.
    const first = errors[0];
    status.className = 'load-status bad';
    status.textContent = first ? `${place(first)}: ${first.message}` : answer.failure.message;
    $('load-raw').textContent = answer.failure.message;
    const fix = first && first.line > 0 ? `the error on line ${first.line}` : 'the error';
    if (shownDot !== null) {
      diagram.stale(true);
      $('diagram-stale').textContent = `Not the text in the editor: this is the last machine that loaded. Fix ${fix} to draw it again.`;
    } else {
      diagram.message('Nothing to draw: the text in the editor does not load.');
      $('diagram-stale').textContent = '';
    }
    $('diagram-stale').hidden = shownDot === null;
    $('run-stale').textContent = `The text in the editor does not load: nothing runs until ${fix} is fixed.`;
    $('run-stale').hidden = false;
  }

  setupExport({
    container: $('export'),
    diagram: $('diagram'),
    draw,
    engine,
    // The text as a file, with its final newline, as the core read it.
    machine: () => (analysed.text === machineText() && analysed.answer?.loaded
      ? { description: analysed.text, dot: analysed.answer.dot } : null),
  });

  const machine = createEditor({
    parent: $('editor'),
    doc: start.description,
    label: 'Machine description',
    onChange: () => {
      runView.discard();
      showChoice();
      keep();
    },
    lint: async (view) => {
      const doc = view.state.doc;
      const answer = await analyse(asFile(doc.toString()));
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
      const answer = await engine.call('lint', { description: asFile(doc.toString()) });
      return view.state.doc === doc ? underlines(doc, answer.diagnostics) : [];
    },
  });

  // The machine as the core reads it, a file: its text with a final newline.
  const machineText = () => asFile(machine.text());
  const referenceText = () => asFile(reference.text());
  const prepare = () => analyse(machineText());
  const bound = () => Math.max(1, Math.min(Math.floor(Number($('bound').value)) || 1e6, 1e8));
  const runView = createRunView({
    engine, diagram, editor: machine, prepare, description: machineText,
    machine: () => (analysed.text === machineText() ? analysed.answer : null),
  });
  const tests = createTestsView({
    checker, prepare, description: machineText, reference: { text: referenceText }, bound, exercise,
    onRun: (text) => {
      runView.input = text;
      keep();
      $('end').click();
      $('input').focus();
    },
  });
  runView.input = start.input;
  tests.text = start.tests;

  const current = () => ({ description: machineText(), input: runView.input, tests: tests.text, reference: referenceText() });
  // An exercise's own work is kept apart, under the link's start.
  const exerciseKey = exercise ? `ctrsim.exercise.${location.hash.slice(3, 67)}` : null;
  const keyOf = () => exerciseKey ?? STORAGE_KEY;
  let keeping = null;
  function keep() {
    clearTimeout(keeping);
    keeping = setTimeout(() => store(keyOf(), JSON.stringify(current())), 300);
  }
  $('input').addEventListener('input', keep);
  $('tests-text').addEventListener('input', keep);

  // Examples, bundled at build time from examples/. The menu says "your
  // machine" when the editor holds no example; choosing an example keeps
  // the student's machine one undo away, and under "your machine".
  const strings = $('example-strings');
  function offerStrings(list) {
    strings.replaceChildren(...list.map((s) => Object.assign(document.createElement('option'), { value: s })));
  }
  for (const select of [$('examples'), $('reference-example')]) {
    for (const [index, example] of examples.entries()) {
      select.append(Object.assign(document.createElement('option'), { value: String(index), textContent: example.title }));
    }
  }
  const exampleOf = (text) => examples.findIndex((e) => e.description === text || e.description === asFile(text));
  function showChoice() {
    const index = exampleOf(machine.text());
    $('examples').value = index < 0 ? 'mine' : String(index);
  }
  let yours = stored(YOURS_KEY);
  $('examples').addEventListener('change', (event) => {
    const choice = event.target.value;
    if (choice === 'mine') {
      if (yours !== null && exampleOf(machine.text()) >= 0) machine.setText(yours);
      showChoice();
      keep();
      return;
    }
    const example = examples[Number(choice)];
    if (!example) return;
    const text = machine.text();
    if (exampleOf(text) < 0 && text.trim() !== '') {
      yours = text;
      store(YOURS_KEY, text);
      notice('Your machine is kept: Ctrl+Z in the editor, or "your machine" in the Example menu, brings it back.');
    }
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
  showChoice();
  const matching = examples[exampleOf(start.description)];
  if (matching) offerStrings(matching.strings);

  // The plain link holds everything on the page, the reference machine
  // too, and says so; in an exercise it is the exercise with this machine.
  $('share').addEventListener('click', async () => {
    let fragment;
    let holds;
    if (exercise) {
      fragment = await encodeExercise({ ...exercise, ...current(), outcomes: unpack(exercise) });
      holds = 'the exercise and your machine (no reference machine)';
    } else {
      fragment = await encodeState(current());
      holds = reference.text().trim() === ''
        ? 'the machine, the input and the tests'
        : 'the machine, the input, the tests and the reference machine: whoever opens it sees the reference';
    }
    history.replaceState(null, '', `#${fragment}`);
    try {
      await navigator.clipboard.writeText(location.href);
      notice(`Link copied: it holds ${holds}.`);
    } catch {
      notice(`The link is in the address bar: it holds ${holds}.`);
    }
  });

  // A teacher's exercise link: the reference's outcomes instead of the
  // reference itself.
  $('teach-limit').textContent = `The page makes tables of at most ${number(MAX_TABLE_STRINGS)} strings ` +
    '(over the alphabet of the comparison above, or the reference\'s symbols).';
  $('teach-make').addEventListener('click', async () => {
    const result = $('teach-result');
    $('teach-copy-row').hidden = true;
    const maxLength = Math.floor(Number($('teach-length').value));
    if (!Number.isInteger(maxLength) || maxLength < 0 || maxLength > 128) {
      result.textContent = 'The length is a whole number from 0 to 128.';
      return;
    }
    if (reference.text().trim() === '') {
      result.textContent = 'Write or load the reference machine above first: the link holds its outcomes.';
      return;
    }
    const alphabet = [...new Set($('compare-alphabet').value)].sort().join('');
    result.textContent = 'Making the table…';
    try {
      const probe = await checker.call('analyse', { description: referenceText() });
      const symbols = alphabet || probe.symbols || '';
      const strings = stringCount(symbols.length, maxLength);
      if (strings > MAX_TABLE_STRINGS) {
        result.textContent = `Over "${symbols}" up to length ${maxLength} there are ${number(strings)} strings: ` +
          `the page makes tables of at most ${number(MAX_TABLE_STRINGS)}. Choose a shorter length or fewer symbols.`;
        return;
      }
      const table = await checker.call('exerciseTable', {
        reference: referenceText(), alphabet, maxLength, maxSteps: bound(), maxStrings: MAX_TABLE_STRINGS,
      });
      if (table.error) {
        result.textContent = table.error;
        return;
      }
      const fragment = await encodeExercise({
        statement: $('teach-statement').value, description: machineText(), input: runView.input, tests: tests.text,
        alphabet: table.alphabet, maxLength, maxSteps: bound(), outcomes: table.outcomes,
      });
      const url = `${location.href.split('#')[0]}#${fragment}`;
      $('teach-link').value = url;
      $('teach-copy-row').hidden = false;
      result.textContent = `The link is ${count(url.length, 'character')} long; it holds the statement, the machine ` +
        `in the editor, the tests and the reference's outcomes on ${count(table.outcomes.length, 'string')} over ` +
        `"${table.alphabet}" up to length ${maxLength}, and no reference machine.`;
    } catch (error) {
      result.textContent = error.message;
    }
  });
  $('teach-copy').addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText($('teach-link').value);
      $('teach-result').textContent += ' Copied.';
    } catch {
      $('teach-link').select();
      $('teach-result').textContent += ' Select it and copy (the browser refused the clipboard).';
    }
  });

  if (exercise) {
    $('exercise').hidden = false;
    $('exercise-statement').textContent = exercise.statement || '(no statement)';
    $('exercise-check').hidden = false;
    $('reference-part').hidden = true;
    $('exercise-scope').textContent = `Your machine's outcome on each of the ${count(exercise.strings, 'string')} over ` +
      `"${exercise.alphabet}" up to length ${exercise.maxLength} is compared with the exercise's (step bound ${number(exercise.maxSteps)}).`;
    $('bound').value = String(exercise.maxSteps);
    try {
      const kept = JSON.parse(stored(keyOf()) ?? 'null');
      if (kept && typeof kept.description === 'string' && kept.description !== machineText()) {
        machine.setText(kept.description.slice(0, MAX_FIELD));
        notice('Your last version of this exercise\'s machine is back; Ctrl+Z in the editor gives the starting machine.');
      }
    } catch {
      // nothing kept
    }
  } else if (from === 'link') {
    notice('Opened from a link. Nothing runs until you press a button.');
  }
  for (const how of ['in', 'out', 'fit']) $(`zoom-${how}`).addEventListener('click', () => diagram.zoom(how));
  analyse(machineText());
  // For the browser tests and the benchmark.
  window.ctrsimPage = {
    status: runView.status,
    showTimes: runView.showTimes,
    analysed: () => analysed.answer,
    // True when the current text is analysed and, if it loads, drawn.
    quiet: () => analysed.text === machineText() && (!analysed.answer.loaded || shownDot === analysed.answer.dot),
    text: () => machine.text(),
    diagnostics: () => machine.diagnostics(),
    cursor: () => machine.cursor(),
    referenceText: () => reference.text(),
    setReferenceText: (text) => reference.setText(text),
    setText: (text) => machine.setText(text),
    checking: () => tests.busy(),
  };
  document.body.dataset.ready = 'true';
}

// An exercise's packed table back to one outcome a string, to make its link again.
function unpack(exercise) {
  const outcomes = new Uint8Array(exercise.strings);
  for (let i = 0; i < outcomes.length; ++i) outcomes[i] = outcomeAt(exercise.table, i);
  return outcomes;
}

main().catch((error) => notice(`The page could not start: ${error.message}`));
