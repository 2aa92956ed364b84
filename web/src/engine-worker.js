// The engine worker: the ctrsim core compiled to WebAssembly (src/web/glue.cpp)
// behind a request/answer protocol. Every answer about the machine comes from
// the core; this file only moves bytes in and out of its memory.
import createEngine from 'ctrsim-engine';
import { outcomeAt } from './share.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();
const ready = createEngine();

// Calls an exported function of the glue. String arguments are copied into
// the module's memory as (pointer, length) pairs; numbers pass as they are.
// The glue leaves its answer in one buffer: result pointer, web_result_size().
function call(engine, name, ...args) {
  const pointers = [];
  const flat = [];
  for (const arg of args) {
    if (typeof arg === 'string' || arg instanceof Uint8Array) {
      const bytes = typeof arg === 'string' ? encoder.encode(arg) : arg;
      const at = engine._malloc(bytes.length + 1);
      engine.HEAPU8.set(bytes, at);
      engine.HEAPU8[at + bytes.length] = 0;
      pointers.push(at);
      flat.push(at, bytes.length);
    } else {
      flat.push(arg);
    }
  }
  try {
    const at = engine[`_${name}`](...flat);
    const size = engine._web_result_size();
    return engine.HEAPU8.slice(at, at + size);
  } finally {
    for (const at of pointers) engine._free(at);
  }
}

const json = (engine, name, ...args) => JSON.parse(decoder.decode(call(engine, name, ...args)));
const text = (engine, name, ...args) => decoder.decode(call(engine, name, ...args));

// A turn of the worker's event loop, so that the messages that came in
// meanwhile are read: a message to itself, without the clamp of 4 ms that
// setTimeout puts on nested calls.
const channel = new MessageChannel();
const turns = [];
channel.port1.onmessage = () => turns.shift()();
const pause = () => new Promise((resolve) => {
  turns.push(resolve);
  channel.port2.postMessage(null);
});

// A run goes in slices of at most SLICE steps, and between turns of the
// event loop for about BUSY_MS: a run taken by strides gets through 10^8
// steps in a few slices, and one taken step by step still reads its
// messages often, so that other requests (a lint on a keystroke) are
// answered during a long run, and a newer run or a cancel ends it.
const SLICE = 1 << 18;
const BUSY_MS = 20;
let runs = 0; // number of the newest run

// Runs, grading and comparisons name the description they are for; the
// glue keeps the one analysed last, so another is analysed first.
let analysed = null;
function useDescription(engine, description) {
  if (description !== analysed) json(engine, 'web_analyse', description);
  analysed = description;
}

// `input`: the string's bytes (a piece of a line, as ctrsim cuts it) or text.
async function run(engine, { description, input, maxSteps }, report) {
  const mine = ++runs;
  useDescription(engine, description);
  const started = json(engine, 'web_run_start', input, maxSteps);
  if (started.error) return started;
  for (;;) {
    const turn = performance.now();
    let progress;
    do {
      progress = json(engine, 'web_run_more', SLICE);
      if (progress.error) return progress;
      if (progress.done) return json(engine, 'web_run_result');
    } while (performance.now() - turn < BUSY_MS);
    report(progress);
    await pause();
    if (runs !== mine) return { cancelled: true };
  }
}

const operations = {
  analyse: (engine, { description }) => {
    analysed = description;
    return json(engine, 'web_analyse', description);
  },
  lint: (engine, { description }) => json(engine, 'web_lint', description),
  config: (engine, { step }) => json(engine, 'web_config', step),
  trace: (engine, { from, to }) => text(engine, 'web_trace', from, to),
  // In slices of about a fiftieth of the cases, each followed by a report
  // of the cases graded so far.
  grade: (engine, { description, tests, maxSteps }, report) => {
    useDescription(engine, description);
    const bytes = encoder.encode(tests);
    const answer = { results: [], passed: 0, failed: 0 };
    for (let first = 0, slice = 64; ;) {
      const part = json(engine, 'web_grade_slice', bytes, maxSteps, first, slice);
      if (part.error) return part;
      answer.results.push(...part.results);
      answer.passed += part.passed;
      answer.failed += part.failed;
      first += slice;
      if (first >= part.cases) return answer;
      report({ graded: first, cases: part.cases });
      slice = Math.max(slice, Math.ceil(part.cases / 50));
    }
  },
  tikz: (engine, { description, layout, standalone }) => {
    useDescription(engine, description);
    return json(engine, 'web_tikz', layout, standalone ? 1 : 0);
  },
  compare: (engine, { description, reference, alphabet, maxLength, maxSteps }) => {
    useDescription(engine, description);
    return json(engine, 'web_compare', reference, alphabet, maxLength, maxSteps);
  },
  // A comparison shared among workers (shared-compare.js): its alphabet and
  // strings, then the strings below each prefix (bytes).
  comparePlan: (engine, { description, reference, alphabet, maxLength }) => {
    useDescription(engine, description);
    return json(engine, 'web_compare_plan', reference, alphabet, maxLength);
  },
  compareBelow: (engine, { description, reference, alphabet, prefix, maxLength, maxSteps }) => {
    useDescription(engine, description);
    return json(engine, 'web_compare_below', reference, alphabet, prefix, maxLength, maxSteps);
  },
  // The reference's outcome on every string over `alphabet` (empty: the
  // symbols it reads) up to `maxLength`: an exercise's table.
  exerciseTable: (engine, { reference, alphabet, maxLength, maxSteps, maxStrings }) => {
    analysed = reference;
    const machine = json(engine, 'web_analyse', reference);
    if (!machine.loaded) return { error: `The reference machine does not load: ${machine.failure.message}` };
    const symbols = [...new Set(alphabet || machine.symbols)].sort().join('');
    if (!/^[\x21-\x7e]*$/.test(symbols)) return { error: 'an exercise\'s symbols are printable ASCII characters' };
    const outcomes = call(engine, 'web_table', symbols, maxLength, maxSteps, maxStrings);
    return { alphabet: symbols, outcomes };
  },
  // A machine against an exercise's table: the first string, in
  // length-then-byte order, on which the reference decided and the machine's
  // outcome is another; strings the reference left undecided are counted
  // apart.
  exerciseCheck: (engine, { description, alphabet, maxLength, maxSteps, table, strings }) => {
    useDescription(engine, description);
    const mine = call(engine, 'web_table', alphabet, maxLength, maxSteps, strings);
    if (mine.length !== strings) return { error: 'the machine does not load' };
    let undecided = 0;
    for (let i = 0; i < strings; ++i) {
      const expected = outcomeAt(table, i);
      if (expected === 3) ++undecided;
      else if (mine[i] !== expected) return { strings, undecided, index: i, expected, got: mine[i] };
    }
    return { strings, undecided, index: null };
  },
  outcome: (engine, { description, input, maxSteps }) => {
    useDescription(engine, description);
    return json(engine, 'web_outcome', input, maxSteps);
  },
};

self.onmessage = async (event) => {
  const { id, op, args } = event.data;
  if (op === 'cancel') {
    ++runs;
    return;
  }
  try {
    const engine = await ready;
    let result;
    if (op === 'run') result = await run(engine, args, (progress) => self.postMessage({ id, progress }));
    else if (operations[op]) result = operations[op](engine, args, (progress) => self.postMessage({ id, progress }));
    else throw new Error(`unknown request ${op}`);
    self.postMessage({ id, result });
  } catch (error) {
    self.postMessage({ id, error: String(error?.message ?? error) });
  }
};
