// The page's long runs and comparisons beside the command line's (a
// benchmark, not a test):
//   - `To the end` of 10^8 steps of a machine that never halts, against
//     ctrsim-check on the same string and bound;
//   - playing that run at the top speed: the steps shown a second;
//   - comparisons on the page with every worker the browser offers
//     (navigator.hardwareConcurrency), on the page with one worker, and
//     ctrsim-check --reference on the same pair (the whole process timed).
// Every figure is the median of RUNS. The first lines give the machine, its
// load (/proc/loadavg, before and after), the browser and the workers it
// offers; every answer of the page is printed beside ctrsim-check's.
//
//   cmake --workflow --preset web && cmake --workflow --preset release && node bench/web_speed_bench.mjs [RUNS]
//   CTRSIM_BROWSER=firefox node bench/web_speed_bench.mjs [RUNS]   (Firefox ESR)
import os from 'node:os';
import { spawnSync } from 'node:child_process';
import { mkdtemp, readFile, writeFile, rm } from 'node:fs/promises';
import path from 'node:path';
import { serve, launch, openPage, settled, typeInput, setControl, quiet } from '../web/test/support.mjs';
import { median, ms, ctrsimCheck, NEVER_HALTS, pageCompare, comparedMachines } from './page_bench.mjs';

const runs = Number(process.argv[2] ?? 5);

async function loadAverage() {
  try {
    return (await readFile('/proc/loadavg', 'utf8')).trim();
  } catch {
    return os.loadavg().map((l) => l.toFixed(2)).join(' ');
  }
}


// The same with 1,100 moves that change nothing in each round of the pour:
// a cycle longer than strides take, so every step is taken one at a time.
const PADDED = ['(#, a, *, *) -> (#, =, =)', '(#, b, *, *) -> (#, =, =)', '(#, , =, *) -> (#d, +, =)', '(#d, , >, *) -> (#d2, -, +)',
  '(#d2, , *, *) -> (#p1, =, +)', ...Array.from({ length: 1099 }, (_, i) => `(#p${i + 1}, , *, *) -> (#p${i + 2}, =, =)`),
  '(#p1100, , *, *) -> (#d, =, =)', '(#d, , =, *) -> (#back, =, =)', '(#back, , *, >) -> (#back, +, -)',
  '(#back, , *, =) -> (#d, =, =)', ''].join('\n');
const BOUND = 100000000;

// ctrsim-check with `args`, the whole process timed; its first line.
async function timedCheck(program, files, args) {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'ctrsim-bench-'));
  const paths = {};
  for (const [name, text] of Object.entries(files)) {
    paths[name] = path.join(dir, name);
    await writeFile(paths[name], text);
  }
  const t0 = process.hrtime.bigint();
  const done = spawnSync(program, args(paths), { encoding: 'utf8', timeout: 600000 });
  const took = Number(process.hrtime.bigint() - t0) / 1e6;
  await rm(dir, { recursive: true });
  return { ms: took, text: (done.stdout || done.stderr).trim().split('\n')[0] };
}

// A page whose navigator.hardwareConcurrency is `workers` (all it has when
// null), in a context of its own.
async function pageWith(browser, url, workers) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, url);
  if (workers !== null) {
    await page.evaluateOnNewDocument((n) => {
      Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => n, configurable: true });
    }, workers);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => document.body.dataset.ready === 'true', { timeout: 20000 });
    await quiet(page);
  }
  page.closeContext = () => context.close();
  return page;
}

// From the click on `To the end` to the last configuration shown.
async function toTheEnd(page) {
  await setControl(page, 'bound', BOUND, 'change');
  await typeInput(page, 'ab');
  return page.evaluate(() => new Promise((resolve) => {
    const t0 = performance.now();
    document.getElementById('end').click();
    const poll = () => {
      const status = window.ctrsimPage.status();
      if (status.idle && status.steps !== null && status.at === status.steps) {
        resolve({
          ms: performance.now() - t0, steps: status.steps, verdict: document.getElementById('verdict').textContent,
          shown: ['cfg-state', 'cfg-c1', 'cfg-c2'].map((id) => document.getElementById(id).textContent).join(' '),
        });
      } else {
        setTimeout(poll, 0);
      }
    };
    poll();
  }));
}

// Steps shown a second while playing the run from its start at the top speed.
async function fastestPlay(page) {
  await page.click('#reset');
  await settled(page);
  await setControl(page, 'speed', 'max');
  const t0 = Date.now();
  await page.click('#play');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  await page.click('#play');
  const { at } = await settled(page);
  return (at * 1000) / (Date.now() - t0);
}


const server = await serve();
const browser = await launch();
const check = await ctrsimCheck();
if (!check) throw new Error('no ctrsim-check: run cmake --workflow --preset release or set CTRSIM_CHECK');
const cpus = os.cpus();
const loadBefore = await loadAverage();
try {
  const page = await pageWith(browser, server.url, null);
  const offered = await page.evaluate(() => navigator.hardwareConcurrency);
  console.log(`machine: ${cpus[0]?.model ?? 'unknown CPU'}, nproc ${os.availableParallelism()}, ` +
    `${(os.totalmem() / 2 ** 30).toFixed(0)} GiB; /proc/loadavg at the start: ${loadBefore}`);
  console.log(`browser: ${await browser.version()} headless, navigator.hardwareConcurrency ${offered}; node ${process.version}; ${check}`);

  for (const [name, machine] of [['a machine that never halts', NEVER_HALTS], ['its padded twin, step by step', PADDED]]) {
    await page.bringToFront();
    await page.evaluate((text) => window.ctrsimPage.setText(text), machine);
    await quiet(page);
    const ends = [];
    const plays = [];
    for (let i = 0; i < runs; ++i) {
      await typeInput(page, '');
      ends.push(await toTheEnd(page));
      if (machine === NEVER_HALTS) plays.push(await fastestPlay(page));
    }
    const native = [];
    let nativeText = '';
    for (let i = 0; i < runs; ++i) {
      const result = await timedCheck(check, { 'm.ctr': machine, 'tests.txt': 'reject ab\n' },
        (p) => [p['m.ctr'], p['tests.txt'], '--max-steps', String(BOUND)]);
      native.push(result.ms);
      nativeText = result.text;
    }
    console.log(`To the end, "ab" on ${name}, bound ${BOUND.toLocaleString('en')}: page median ${ms(median(ends.map((e) => e.ms)))}, ` +
      `best ${ms(Math.min(...ends.map((e) => e.ms)))}; ctrsim-check median ${ms(median(native))}`);
    console.log(`  page: ${ends[0].steps.toLocaleString('en')} steps, shows ${ends[0].shown}, ${ends[0].verdict}`);
    console.log(`  ctrsim-check: ${nativeText}`);
    if (plays.length) console.log(`playing that run from its start at the top speed: median ${Math.round(median(plays)).toLocaleString('en')} steps/s`);
  }
  await page.closeContext();

  const { anbn, equalAb, variant } = await comparedMachines();
  const pairs = [
    { name: 'equal_ab against itself, over "ab" up to length 21 (4,194,303 strings)', description: equalAb, reference: equalAb, alphabet: 'ab', length: 21 },
    { name: 'anbn against a variant of itself, over "ab" up to length 18 (524,287 strings)', description: variant, reference: anbn, alphabet: 'ab', length: 18 },
    { name: 'equal_ab against anbn, over "ab" up to length 21 (differs on "ba")', description: equalAb, reference: anbn, alphabet: 'ab', length: 21 },
    { name: 'a machine that never halts against anbn, over "ab" up to length 21 (differs on the empty string; ctrsim-check proves the loop with Z3, which the page has not)', description: NEVER_HALTS, reference: anbn, alphabet: 'ab', length: 21 },
  ];
  const many = await pageWith(browser, server.url, null);
  const one = await pageWith(browser, server.url, 1);
  for (const pair of pairs) {
    const times = { many: [], one: [], native: [] };
    const answers = {};
    for (let i = 0; i < runs; ++i) {
      for (const [side, page] of [['many', many], ['one', one]]) {
        await page.bringToFront(); // Firefox slows the timers of a page behind another
        const result = await pageCompare(page, pair);
        times[side].push(result.ms);
        answers[side] = result.text.split('\n').slice(0, 3).join(' / ');
      }
      const result = await timedCheck(check, { 'm.ctr': pair.description, 'r.ctr': pair.reference, 'tests.txt': '' },
        (p) => [p['m.ctr'], p['tests.txt'], '--reference', p['r.ctr'], '--alphabet', pair.alphabet, '--max-length', String(pair.length)]);
      times.native.push(result.ms);
      answers.native = result.text;
    }
    const nativeMs = median(times.native);
    console.log(`compare ${pair.name}:`);
    console.log(`  page, ${offered} workers offered: median ${ms(median(times.many))} (${(median(times.many) / nativeMs).toFixed(2)}x ctrsim-check)` +
      `; page, one worker: median ${ms(median(times.one))} (${(median(times.one) / nativeMs).toFixed(2)}x)` +
      `; ctrsim-check: median ${ms(nativeMs)}`);
    console.log(`  page: ${answers.many}`);
    if (answers.one !== answers.many) console.log(`  page, one worker, answers otherwise: ${answers.one}`);
    console.log(`  ctrsim-check: ${answers.native}`);
  }
  await many.closeContext();
  await one.closeContext();
} finally {
  await browser.close();
  await server.close();
}
console.log(`/proc/loadavg at the end: ${await loadAverage()}`);
