// The page: wires the editors, the diagram, the run and the tests panel to
// the workers (the ctrsim core for stepping, another for grading and
// comparing, and Graphviz).
import examples from 'ctrsim-examples';
import { createEditor, positionOf } from './editor.js';
import { createDiagram } from './diagram.js';
import { setupExport } from './export.js';
import { createRunView } from './run-view.js';
import { createTestsView } from './tests-view.js';
import { keepFocusVisible } from './focus-ring.js';
import { startWorker, connect, restartable } from './workers.js';
import {
  encodeState, decodeState, encodeExercise, decodeExercise, outcomeAt, packOutcomes, stringCount, linkKind, wholeLink,
  LinkError, MAX_FIELD, MAX_TABLE_STRINGS,
} from './share.js';
import { asFile, count, notCounted, number } from './words.js';

const $ = (id) => document.getElementById(id);
const STORAGE_KEY = 'ctrsim.last';
// The student's own machine with its input and tests, when an example
// replaced it.
const YOURS_KEY = 'ctrsim.yours';
const FIELDS = ['description', 'input', 'tests', 'reference'];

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

// What this browser kept under `key`: the fields, each a string ('' when
// missing), null when nothing is kept; throws when something is kept that
// the page did not write.
function kept(key, fields = FIELDS) {
  const text = stored(key);
  if (text === null) return null;
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    json = null;
  }
  if (json === null || typeof json !== 'object' || Array.isArray(json) || typeof json.description !== 'string') {
    throw new Error('unreadable');
  }
  const state = {};
  for (const field of fields) {
    const value = json[field] ?? '';
    if (typeof value !== 'string' || value.length > MAX_FIELD) throw new Error('unreadable');
    state[field] = value;
  }
  return state;
}

// The example's first string that is not empty: something to run.
const firstString = (example) => example.strings.find((s) => s !== '') ?? '';

// What the page starts with: an exercise's link, a link's fields, else the
// last machine kept in this browser, else the first example; `problem`,
// the one message when a link or what was kept cannot be read.
async function initialState() {
  let problem = null;
  const kind = linkKind(location.hash);
  try {
    const exercise = await decodeExercise(location.hash);
    if (exercise) return { state: { ...exercise, reference: '' }, from: 'exercise', exercise };
    const fromLink = await decodeState(location.hash);
    if (fromLink) return { state: fromLink, from: 'link' };
  } catch (error) {
    const what = kind === 'x' ? 'This exercise link' : 'This link';
    problem = `${what} cannot be read: ${error instanceof LinkError ? error.message : 'it is cut short or was changed'}.`;
  }
  if (kind !== null && kind !== 'm' && kind !== 'x') {
    let text = kind;
    try {
      text = decodeURIComponent(kind);
    } catch {
      // shown as it is in the address bar
    }
    const shown = text.length > 12 ? `${text.slice(0, 12)}…` : text;
    problem = `This link is not one of this page's: after "#" it holds "${shown}", where the page's links hold ` +
      '"m=" or "x=".';
  }
  const instead = (what) => (problem ? `${problem} The page opened ${what} instead.` : null);
  try {
    const state = kept(STORAGE_KEY);
    if (state) return { state, from: 'storage', problem: instead('the last machine kept in this browser') };
  } catch {
    problem ??= 'What this browser kept of your last machine cannot be read: the page did not write it.';
  }
  const first = examples[0];
  return {
    state: { description: first.description, input: firstString(first), tests: '', reference: '' },
    from: 'example',
    problem: instead('the first example'),
  };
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
  keepFocusVisible();
  const engine = connect(await startWorker('engine'));
  const checker = restartable('engine');
  const draw = connect(await startWorker('draw'));
  const diagram = createDiagram($('diagram'));
  const { state: start, from, exercise, problem } = await initialState();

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
    // The text in the editor as a file, as the core reads it, with its
    // drawing; or why there is nothing to export.
    machine: async () => {
      const text = machineText();
      const answer = await analyse(text);
      if (text !== machineText()) return { error: 'the text in the editor changed meanwhile: export it again' };
      if (!answer.loaded) {
        return { error: 'the text in the editor does not load (see the messages under it), and the diagram is of the last machine that loaded' };
      }
      return { description: text, dot: answer.dot, drawn: shownDot === answer.dot };
    },
  });

  const machine = createEditor({
    parent: $('editor'),
    doc: start.description,
    label: 'Machine description',
    onChange: () => {
      runView.discard();
      showChoice();
      tests.refresh();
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
      tests.refresh();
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
  const base = () => location.href.split('#')[0];
  // An exercise's own work is kept apart, under the link's start.
  const exerciseKey = exercise ? `ctrsim.exercise.${location.hash.slice(3, 67)}` : null;
  const keyOf = () => exerciseKey ?? STORAGE_KEY;
  // Kept 300 ms after the last edit, and at once when the page is hidden or
  // left (a reload, a closed tab), so that no keystroke is lost.
  let keeping = null;
  function save() {
    clearTimeout(keeping);
    keeping = null;
    store(keyOf(), JSON.stringify({ ...current(), description: machine.text() }));
  }
  // Once the work differs from the link it was opened from, the link
  // leaves the address bar, so that a reload brings back the work kept
  // rather than the link; an exercise keeps its link, its work kept apart.
  function keep() {
    clearTimeout(keeping);
    keeping = setTimeout(save, 300);
    if (!exercise && linkKind(location.hash) !== null) history.replaceState(null, '', base());
  }
  const flush = () => {
    if (keeping !== null) save();
  };
  // beforeunload as well: in Firefox, a save in pagehide alone was seen lost
  // when the tab closed.
  for (const event of ['beforeunload', 'pagehide']) window.addEventListener(event, flush);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });
  $('input').addEventListener('input', keep);
  $('tests-text').addEventListener('input', keep);

  // Examples, bundled at build time from examples/. The menu says "your
  // machine" when the editor holds no example; choosing an example keeps
  // the student's machine with its input and tests under "your machine",
  // and one undo away.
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
  // yours: {description, input, tests}, or null; `opened`: the input and
  // tests an example came with, while they are untouched.
  let yours = null;
  let yoursProblem = false;
  let opened = null;
  try {
    yours = kept(YOURS_KEY, ['description', 'input', 'tests']);
  } catch {
    // An earlier page kept the machine alone, as plain text.
    const text = stored(YOURS_KEY);
    let json = true;
    try {
      JSON.parse(text);
    } catch {
      json = false;
    }
    if (json || text.length > MAX_FIELD) yoursProblem = true;
    else yours = { description: text, input: '', tests: '' };
  }
  function bringBackInputAndTests() {
    if (!yours || !opened || runView.input !== opened.input || tests.text !== opened.tests) return;
    opened = null;
    runView.input = yours.input;
    tests.text = yours.tests;
  }
  function showChoice() {
    const text = machine.text();
    const index = exampleOf(text);
    $('examples').value = index < 0 ? 'mine' : String(index);
    // Ctrl+Z back to your machine brings its input and tests back too.
    if (yours && text === yours.description) bringBackInputAndTests();
  }
  $('examples').addEventListener('change', (event) => {
    const choice = event.target.value;
    if (choice === 'mine') {
      if (exampleOf(machine.text()) >= 0) {
        if (yoursProblem) notice('What this browser kept of your machine cannot be read: the page did not write it.');
        else if (yours) {
          machine.setText(yours.description);
          opened = null;
          runView.input = yours.input;
          tests.text = yours.tests;
        }
      }
      showChoice();
      keep();
      return;
    }
    const example = examples[Number(choice)];
    if (!example) return;
    const text = machine.text();
    if (exampleOf(text) < 0 && text.trim() !== '') {
      yours = { description: text, input: runView.input, tests: tests.text };
      yoursProblem = false;
      store(YOURS_KEY, JSON.stringify(yours));
      notice('Your machine, its input and its tests are kept: "your machine" in the Example menu, or Ctrl+Z in the ' +
        'editor, brings all three back.');
    }
    opened = null;
    machine.setText(example.description);
    runView.input = firstString(example);
    offerStrings(example.strings);
    tests.text = '';
    opened = { input: runView.input, tests: tests.text };
    keep();
  });
  $('reference-example').addEventListener('change', (event) => {
    const example = examples[Number(event.target.value)];
    if (example) reference.setText(example.description);
  });
  showChoice();
  const matching = examples[exampleOf(start.description)];
  if (matching) offerStrings(matching.strings);

  const refused = (error) => (error instanceof LinkError ? error.message : 'the link could not be made');

  // The plain link holds everything on the page, the reference machine
  // too, and says so; in an exercise it is the exercise with this machine.
  // A link that would not hold everything is not made, and says why.
  $('share').addEventListener('click', async () => {
    let url;
    let holds;
    try {
      if (exercise) {
        url = wholeLink(base(), await encodeExercise({ ...exercise, ...current(), outcomes: unpack(exercise) }));
        holds = 'the exercise and your machine (no reference machine)';
      } else {
        url = wholeLink(base(), await encodeState(current()));
        holds = reference.text().trim() === ''
          ? 'the machine, the input and the tests'
          : 'the machine, the input, the tests and the reference machine: whoever opens it sees the reference';
      }
    } catch (error) {
      notice(`No link was made and nothing was copied: ${refused(error)}.`);
      return;
    }
    history.replaceState(null, '', url);
    try {
      await navigator.clipboard.writeText(url);
      notice(`Link copied: it holds ${holds}.`);
    } catch {
      notice(`The link is in the address bar: it holds ${holds}.`);
    }
  });

  // A teacher's exercise link: the reference's outcomes instead of the
  // reference itself. It is refused when the machine to start from already
  // passes, and says what it reveals and what the student's check leaves out.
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
    if (machineText() === referenceText()) {
      result.textContent = 'No link made: the machine in the editor, which students start from, is the reference ' +
        'itself, so the link would hand them the solution. Put the machine they start from in the editor (it may be empty).';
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
      const maxSteps = bound();
      const table = await checker.call('exerciseTable', {
        reference: referenceText(), alphabet, maxLength, maxSteps, maxStrings: MAX_TABLE_STRINGS,
      });
      if (table.error) {
        result.textContent = table.error;
        return;
      }
      const total = table.outcomes.length;
      const undecided = table.outcomes.reduce((n, outcome) => n + (outcome === 3 ? 1 : 0), 0);
      const over = `${count(total, 'string')} over "${table.alphabet}" up to length ${maxLength}`;
      if (undecided === total) {
        result.textContent = `No link made: the reference decides none of the ${over} within ${number(maxSteps)} ` +
          'steps, so the student\'s check would count nothing. Raise the step bound or mend the reference.';
        return;
      }
      const packed = { alphabet: table.alphabet, maxLength, maxSteps, strings: total, table: packOutcomes(table.outcomes) };
      const start = await checker.call('exerciseCheck', { description: machineText(), ...packed });
      if (!start.error && start.index === null) {
        result.textContent = `No link made: the machine in the editor, which students start from, already has the ` +
          `reference's outcome on every one of the ${count(total - undecided, 'string')} the check counts, so a ` +
          'student would pass without changing it. Put another machine to start from in the editor.';
        return;
      }
      const url = wholeLink(base(), await encodeExercise({
        statement: $('teach-statement').value, description: machineText(), input: runView.input, tests: tests.text,
        alphabet: table.alphabet, maxLength, maxSteps, outcomes: table.outcomes,
      }));
      $('teach-link').value = url;
      $('teach-copy-row').hidden = false;
      const left = undecided === 0
        ? ` The reference decides each of them within ${number(maxSteps)} steps.`
        : ` The reference reaches the step bound of ${number(maxSteps)} on ${number(undecided)} of them: the ` +
          `student's check leaves them out and says so ("${notCounted(undecided, maxSteps)}").`;
      result.textContent = `The link is ${count(url.length, 'character')} long; it holds the statement, the machine ` +
        `in the editor, the tests and the reference's outcomes on ${over}, and no reference machine. Whoever opens ` +
        'it can read the outcome of every one of these strings (accepted, rejected, looping or undecided), though ' +
        `not the reference's transitions.${left}`;
    } catch (error) {
      result.textContent = error instanceof LinkError ? `No link made: ${error.message}.` : error.message;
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

  if (problem) notice(problem);
  if (exercise) {
    // The student's page: the statement with the check beside it at the
    // top, no examples to choose (one may solve the exercise), and Grade
    // named for what it does, the lines of the tests box.
    $('exercise').hidden = false;
    $('exercise-statement').textContent = exercise.statement || '(no statement)';
    $('reference-part').hidden = true;
    $('example-choice').hidden = true;
    $('grade').textContent = 'Grade these lines';
    $('grade-hint').textContent = 'Grade runs only the lines above, yours or the exercise\'s; "Check my machine" at ' +
      'the top checks it against the exercise.';
    $('grade-hint').hidden = false;
    $('exercise-scope').textContent = `Checks your machine's outcome on each of the ${count(exercise.strings, 'string')} ` +
      `over "${exercise.alphabet}" up to length ${exercise.maxLength} against the exercise's (step bound ` +
      `${number(exercise.maxSteps)}).`;
    $('bound').value = String(exercise.maxSteps);
    try {
      const work = kept(exerciseKey, ['description', 'input', 'tests']);
      if (work && (work.description !== machine.text() || work.input !== runView.input || work.tests !== tests.text)) {
        const changed = work.description !== machine.text();
        machine.setText(work.description);
        runView.input = work.input;
        tests.text = work.tests;
        if (changed) notice('Your last work on this exercise is back; Ctrl+Z in the editor gives the starting machine.');
      }
    } catch {
      notice('What this browser kept of your work on this exercise cannot be read: the page did not write it. Here is ' +
        'the exercise\'s starting machine.');
    }
  } else if (from === 'link') {
    notice('Opened from a link. Nothing runs until you press a button.');
  }
  // A link opened in this tab while it shows the page is opened as in a new
  // tab, this tab's work kept first.
  window.addEventListener('hashchange', () => {
    if (linkKind(location.hash) === null) return;
    flush();
    location.reload();
  });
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
