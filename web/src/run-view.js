// Runs: the controls, the configuration beside the diagram, the verdict and
// the trace. The run itself is made and kept by the core in the engine
// worker; this file asks it for configurations and trace lines by number.

import { count, number, withNumbers } from './words.js';

const $ = (id) => document.getElementById(id);
const PIECE = 128; // ctrsim reads a line in pieces of this many bytes

// Steps per second for each position of the speed control. The fastest
// pass over most steps: each showing asks the core for the step reached,
// made again from its nearest kept configuration, strides and all.
const SPEEDS = [1, 2, 4, 8, 15, 30, 60, 120, 250, 500, 1000, 5000, 20000, 100000, 1000000];
// Trace lines kept on screen; Copy takes the whole trace all the same.
export const TRACE_WINDOW = 500;

// description(): the text the core runs; machine(): the analysis of that
// text once it is made, else null.
export function createRunView({ engine, diagram, editor, prepare, description, machine }) {
  const el = {
    input: $('input'), back: $('back'), step: $('step'), play: $('play'), end: $('end'), reset: $('reset'),
    speed: $('speed'), speedOut: $('speed-out'), bound: $('bound'), verdict: $('verdict'),
    trace: $('trace'), traceNote: $('trace-note'), copy: $('copy-trace'),
    cfgStep: $('cfg-step'), cfgState: $('cfg-state'), cfgC1: $('cfg-c1'), cfgC2: $('cfg-c2'),
    cfgUnread: $('cfg-unread'), cfgLine: $('cfg-line'),
    pieces: $('pieces'), piecesText: $('pieces-text'), piece: $('piece'),
  };
  let run = null; // {key, steps, lines, outcome, ...} from the core
  let at = 0; // the configuration shown
  let shown = { from: 0, to: 0 }; // trace lines on screen, [from, to)
  let timer = null;
  let busy = null; // the request in flight, so clicks queue behind it
  let starting = null;

  const speed = () => SPEEDS[Number(el.speed.value)];
  const bound = () => {
    const value = Math.floor(Number(el.bound.value));
    return Number.isFinite(value) && value >= 1 ? Math.min(value, 1e8) : 1e6;
  };

  // The speed set, and while playing slower than that, the speed reached.
  let reached = null;
  function showSpeed() {
    const set = `${count(speed(), 'step')}/s`;
    el.speedOut.value = reached !== null && reached < 0.9 * speed() ? `${set} (plays ${number(Math.round(reached))})` : set;
  }

  function setButtons() {
    const ready = run !== null;
    el.back.disabled = ready && at === 0;
    el.step.disabled = ready && at === run.steps;
    el.end.disabled = ready && at === run.steps;
    el.reset.disabled = !ready || at === 0;
    el.play.textContent = timer ? 'Pause' : 'Play';
    el.play.setAttribute('aria-pressed', timer ? 'true' : 'false');
  }

  // The bytes of the piece of the line that runs, as ctrsim would cut it.
  const encoder = new TextEncoder();
  function pieceBytes() {
    const bytes = encoder.encode(el.input.value);
    const piece = Number(el.piece.value) || 0;
    return bytes.subarray(piece * PIECE, (piece + 1) * PIECE);
  }

  // A line over 128 bytes is several strings for ctrsim; the page says so
  // and runs the piece chosen, the first by default.
  function showPieces() {
    const size = encoder.encode(el.input.value).length;
    el.pieces.hidden = size <= PIECE;
    if (size <= PIECE) {
      el.piece.replaceChildren();
      return;
    }
    const pieces = Math.floor(size / PIECE) + 1;
    const last = size % PIECE;
    el.piecesText.textContent = `ctrsim reads each line in pieces of 128 bytes and runs each piece as a string of its own: ` +
      `this line of ${count(size, 'byte')} is ${pieces} strings for it ` +
      `(${pieces - 1} of 128 bytes, then ${last === 0 ? 'the empty string' : count(last, 'byte')}).`;
    const chosen = Math.min(Number(el.piece.value) || 0, pieces - 1);
    el.piece.replaceChildren(...Array.from({ length: pieces }, (_, i) => Object.assign(document.createElement('option'), {
      value: String(i), textContent: `${i + 1} of ${pieces}`,
    })));
    el.piece.value = String(chosen);
  }

  // Before any step: the first configuration, from the machine's analysis.
  function showStart() {
    const info = machine();
    if (run || !info?.loaded) return;
    el.cfgStep.textContent = '0';
    el.cfgState.textContent = `${info.states[info.start]} (start)`;
    el.cfgC1.textContent = '0';
    el.cfgC2.textContent = '0';
    const unread = new TextDecoder().decode(pieceBytes());
    el.cfgUnread.textContent = unread === '' ? '(none)' : unread;
    el.cfgLine.textContent = 'none yet';
    diagram.highlight(info.start, null);
  }

  function clearConfig() {
    for (const dd of [el.cfgStep, el.cfgState, el.cfgC1, el.cfgC2, el.cfgUnread, el.cfgLine]) dd.textContent = '–';
    el.verdict.textContent = '';
    el.verdict.className = 'verdict';
    el.trace.textContent = '';
    el.traceNote.textContent = '';
    shown = { from: 0, to: 0 };
  }

  // Forgets the run: the machine, the input or the bound changed.
  let generation = 0; // the number of the discards so far: a run's reports name theirs
  function discard() {
    ++generation;
    stop();
    run = null;
    at = 0;
    starting = null;
    engine.tell('cancel');
    clearConfig();
    diagram.highlight(null, null);
    editor.showFired(null);
    showStart();
    setButtons();
  }

  function showVerdict() {
    const done = at === run.steps;
    el.verdict.textContent = done ? withNumbers(run.verdict) : '';
    el.verdict.className = `verdict ${done ? run.outcome.toLowerCase() : ''}`;
  }

  // Trace lines up to configuration `at` (and the verdict line at the end of
  // a halted run), the last TRACE_WINDOW of them on screen.
  async function showTrace() {
    const to = at === run.steps && run.halted ? at + 2 : at + 1;
    const from = Math.max(0, to - TRACE_WINDOW);
    if (from === shown.from && to === shown.to) return;
    const text = el.trace.firstChild;
    if (text && to > shown.to && from < shown.to && from >= shown.from) {
      // Moving forward: add the new lines, drop those that left the window.
      text.appendData(await engine.call('trace', { from: shown.to, to }));
      let cut = 0;
      for (let line = shown.from; line < from; ++line) cut = text.data.indexOf('\n', cut) + 1;
      if (cut > 0) text.deleteData(0, cut);
    } else {
      el.trace.replaceChildren(document.createTextNode(await engine.call('trace', { from, to })));
    }
    shown = { from, to };
    el.traceNote.textContent = from > 0 ? `first ${count(from, 'line')} not shown` : '';
    el.trace.scrollTop = el.trace.scrollHeight;
  }

  // How long the last showings took, in ms, for the benchmark.
  const showTimes = [];

  async function show(step) {
    const started = performance.now();
    at = Math.max(0, Math.min(step, run.steps));
    const config = await engine.call('config', { step: at });
    el.cfgStep.textContent = `${number(at)} of ${number(run.steps)}`;
    el.cfgState.textContent = at === 0 ? `${config.name} (start)` : config.name;
    el.cfgC1.textContent = String(config.c1);
    el.cfgC2.textContent = String(config.c2);
    el.cfgUnread.textContent = config.unread === '' ? '(none)' : config.unread;
    el.cfgLine.textContent = config.taken ? `${config.taken.line}: ${editor.lineText(config.taken.line)}` : 'none yet';
    diagram.highlight(config.state, config.taken);
    editor.showFired(config.taken ? config.taken.line : null);
    showVerdict();
    await showTrace();
    setButtons();
    if (showTimes.push(performance.now() - started) > 1000) showTimes.shift();
  }

  // The run of the current input on the current machine, made once.
  async function ensureRun() {
    if (run) return run;
    starting ??= (async () => {
      const mine = generation;
      const text = description();
      const analysis = await prepare();
      if (!analysis.loaded) throw new Error('The text in the editor does not load: see the messages under it.');
      const input = pieceBytes();
      el.verdict.className = 'verdict';
      el.verdict.textContent = 'Running…';
      const result = await engine.call('run', { description: text, input, maxSteps: bound() }, (progress) => {
        if (mine === generation) el.verdict.textContent = `Running… ${count(progress.steps, 'step')}`;
      });
      if (result.cancelled || mine !== generation) throw new Error('cancelled');
      if (result.error) throw new Error(result.error);
      run = result;
      return run;
    })();
    try {
      return await starting;
    } catch (error) {
      starting = null;
      if (error.message !== 'cancelled') {
        el.verdict.className = 'verdict reject';
        el.verdict.textContent = error.message;
      }
      throw error;
    }
  }

  // One action at a time: a click while a step is in flight waits for it.
  let pending = 0;
  function act(action) {
    const previous = busy ?? Promise.resolve();
    ++pending;
    busy = previous.then(action).catch(() => stop()).finally(() => --pending);
    return busy;
  }

  const go = (delta) => act(async () => {
    await ensureRun();
    await show(at + delta);
  });

  function stop() {
    if (timer) clearTimeout(timer);
    timer = null;
    reached = null;
    showSpeed();
    setButtons();
  }

  // Playing goes by the clock: each tick shows the step that the speed has
  // reached since play began (or since the speed changed), so it plays at
  // the speed set however long a showing takes; ticks come at most 60 times
  // a second. `reached` is the speed measured over the last second.
  let clock = null; // {t0, at0}
  let recent = []; // [time, step] of the last ticks
  function tick(delay) {
    timer = setTimeout(() => {
      act(async () => {
        if (!timer) return;
        const now = performance.now();
        const target = clock.at0 + Math.max(1, Math.floor(((now - clock.t0) * speed()) / 1000));
        await show(Math.max(target, at + 1));
        const done = performance.now();
        recent.push([done, at]);
        while (recent.length > 2 && done - recent[0][0] > 1000) recent.shift();
        if (done - recent[0][0] >= 500) reached = ((at - recent[0][1]) * 1000) / (done - recent[0][0]);
        showSpeed();
        if (at === run.steps) stop();
        else if (timer) {
          const next = clock.t0 + ((at + 1 - clock.at0) * 1000) / speed();
          tick(Math.max(1000 / 60 - (done - now), next - done, 0));
        }
      });
    }, delay);
  }

  function startClock() {
    clock = { t0: performance.now(), at0: at };
    recent = [[clock.t0, at]];
    reached = null;
  }

  async function play() {
    if (timer) {
      stop();
      return;
    }
    try {
      await act(ensureRun);
    } catch {
      return;
    }
    if (!run) return;
    if (at === run.steps) await act(() => show(0));
    timer = true;
    setButtons();
    startClock();
    tick(1000 / speed());
  }

  el.step.addEventListener('click', () => go(1));
  el.back.addEventListener('click', () => go(-1));
  el.end.addEventListener('click', () => act(async () => {
    await ensureRun();
    await show(run.steps);
  }));
  el.reset.addEventListener('click', () => act(async () => {
    if (run) await show(0);
  }));
  el.play.addEventListener('click', play);
  el.speed.addEventListener('input', () => {
    if (timer) startClock();
    showSpeed();
  });
  el.bound.addEventListener('change', discard);
  el.input.addEventListener('input', () => {
    showPieces();
    discard();
  });
  el.piece.addEventListener('change', discard);
  el.copy.addEventListener('click', async () => {
    if (!run) return;
    const to = at === run.steps && run.halted ? at + 2 : at + 1;
    const whole = await engine.call('trace', { from: 0, to });
    try {
      await navigator.clipboard.writeText(whole);
      el.traceNote.textContent = 'copied';
    } catch {
      const selection = window.getSelection();
      selection.selectAllChildren(el.trace);
      el.traceNote.textContent = 'select and copy (the browser refused the clipboard)';
    }
  });

  document.addEventListener('keydown', (event) => {
    if (!event.altKey || event.ctrlKey || event.metaKey || event.defaultPrevented) return;
    if (event.target.closest?.('.cm-editor, textarea')) return;
    const keys = { ArrowRight: () => go(1), ArrowLeft: () => go(-1), p: play, P: play, e: () => el.end.click() };
    const handler = keys[event.key];
    if (handler) {
      event.preventDefault();
      handler();
    }
  });

  showSpeed();
  setButtons();
  return {
    discard,
    get input() {
      return el.input.value;
    },
    set input(value) {
      el.input.value = value;
      showPieces();
      discard();
    },
    showStart,
    // For tests and the benchmark: the step shown and the run's size.
    showTimes: () => showTimes.slice(),
    status: () => ({
      at, steps: run?.steps ?? null, outcome: run?.outcome ?? null, playing: timer !== null, idle: pending === 0 && !timer,
    }),
  };
}
