// Runs: the controls, the configuration beside the diagram, the verdict and
// the trace. The run itself is made and kept by the core in the engine
// worker; this file asks it for configurations and trace lines by number.

const $ = (id) => document.getElementById(id);

// Steps per second for each position of the speed control.
const SPEEDS = [1, 2, 4, 8, 15, 30, 60, 120, 250, 500, 1000, 5000, 20000];
// Trace lines kept on screen; Copy takes the whole trace all the same.
export const TRACE_WINDOW = 500;

export function createRunView({ engine, diagram, editor, prepare }) {
  const el = {
    input: $('input'), back: $('back'), step: $('step'), play: $('play'), end: $('end'), reset: $('reset'),
    speed: $('speed'), speedOut: $('speed-out'), bound: $('bound'), verdict: $('verdict'),
    trace: $('trace'), traceNote: $('trace-note'), copy: $('copy-trace'),
    cfgStep: $('cfg-step'), cfgState: $('cfg-state'), cfgC1: $('cfg-c1'), cfgC2: $('cfg-c2'),
    cfgUnread: $('cfg-unread'), cfgLine: $('cfg-line'),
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

  function showSpeed() {
    el.speedOut.value = `${speed().toLocaleString('en')} steps/s`;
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
    setButtons();
  }

  function showVerdict() {
    const done = at === run.steps;
    el.verdict.textContent = done ? run.verdict : '';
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
    el.traceNote.textContent = from > 0 ? `first ${from.toLocaleString('en')} lines not shown` : '';
    el.trace.scrollTop = el.trace.scrollHeight;
  }

  // How long the last showings took, in ms, for the benchmark.
  const showTimes = [];

  async function show(step) {
    const started = performance.now();
    at = Math.max(0, Math.min(step, run.steps));
    const config = await engine.call('config', { step: at });
    el.cfgStep.textContent = `${at.toLocaleString('en')} of ${run.steps.toLocaleString('en')}`;
    el.cfgState.textContent = config.name;
    el.cfgC1.textContent = String(config.c1);
    el.cfgC2.textContent = String(config.c2);
    el.cfgUnread.textContent = config.unread === '' ? '(none)' : config.unread;
    el.cfgLine.textContent = config.taken ? `${config.taken.line}: ${editor.lineText(config.taken.line)}` : '–';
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
      const description = editor.text();
      const machine = await prepare();
      if (!machine.loaded) throw new Error(machine.failure?.message ?? 'the machine has errors');
      const input = el.input.value;
      el.verdict.className = 'verdict';
      el.verdict.textContent = 'Running…';
      const result = await engine.call('run', { description, input, maxSteps: bound() }, (progress) => {
        if (mine === generation) el.verdict.textContent = `Running… ${progress.steps.toLocaleString('en')} steps`;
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
    setButtons();
  }

  // Up to 60 steps a second one step a tick; faster, several steps a frame.
  // The wait before the next tick leaves out the time the last one took.
  function period() {
    const perSecond = speed();
    const stride = Math.max(1, Math.round(perSecond / 60));
    return { stride, ms: stride > 1 ? 1000 / 60 : 1000 / perSecond };
  }

  function tick(delay) {
    timer = setTimeout(() => {
      act(async () => {
        if (!timer) return;
        const begun = performance.now();
        const { stride, ms } = period();
        await show(at + stride);
        if (at === run.steps) stop();
        else if (timer) tick(Math.max(0, ms - (performance.now() - begun)));
      });
    }, delay);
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
    tick(period().ms);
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
  el.speed.addEventListener('input', showSpeed);
  el.bound.addEventListener('change', discard);
  el.input.addEventListener('input', discard);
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
      discard();
    },
    // For tests and the benchmark: the step shown and the run's size.
    showTimes: () => showTimes.slice(),
    status: () => ({
      at, steps: run?.steps ?? null, outcome: run?.outcome ?? null, playing: timer !== null, idle: pending === 0 && !timer,
    }),
  };
}
