// Figures of the built page in headless Chromium (a benchmark, not a test):
//   - from opening the page to a drawn diagram;
//   - the time of one step while playing;
//   - running about 10^6 steps to the end;
//   - from a keystroke to its diagnostic on a 1,000-line description;
//   - comparisons on the page against ctrsim-check on the same pair.
// Every figure is the median of RUNS, and the first lines say on what
// machine and browser they were taken, and how loaded it was.
//
//   cmake --workflow --preset web && cmake --workflow --preset release && node bench/web_bench.mjs [RUNS]
import os from 'node:os';
import { spawnSync } from 'node:child_process';
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import path from 'node:path';
import {
  serve, launch, openPage, settled, typeInput, chooseExample, setControl, editorEnd, root, quiet,
} from '../web/test/support.mjs';
import { median, ms, ctrsimCheck, NEVER_HALTS, pageCompare, comparedMachines } from './page_bench.mjs';

const runs = Number(process.argv[2] ?? 5);




// ctrsim-check --reference on the same pair, the whole process timed.
async function checkCompare(program, description, reference, alphabet, length) {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'ctrsim-bench-'));
  await writeFile(path.join(dir, 'm.ctr'), description);
  await writeFile(path.join(dir, 'r.ctr'), reference);
  await writeFile(path.join(dir, 'tests.txt'), '');
  const t0 = process.hrtime.bigint();
  const done = spawnSync(program, [path.join(dir, 'm.ctr'), path.join(dir, 'tests.txt'), '--reference', path.join(dir, 'r.ctr'),
    '--alphabet', alphabet, '--max-length', String(length)], { encoding: 'utf8' });
  const took = Number(process.hrtime.bigint() - t0) / 1e6;
  await rm(dir, { recursive: true });
  return { ms: took, text: (done.stdout || done.stderr).trim().split('\n')[0] };
}

async function openToDrawing(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, url);
  await page.waitForFunction(() => document.getElementById('diagram').dataset.drawnAt !== undefined);
  const drawnAt = Number(await page.$eval('#diagram', (e) => e.dataset.drawnAt));
  await context.close();
  return drawnAt;
}

async function stepTimes(page) {
  await chooseExample(page, 'doubling');
  await typeInput(page, 'aaaaaaaaaaaa');
  await setControl(page, 'speed', 6); // 60 steps a second: one step a frame
  await page.click('#play');
  await new Promise((resolve) => setTimeout(resolve, 3000));
  await page.click('#play');
  await settled(page);
  const times = await page.evaluate(() => window.ctrsimPage.showTimes());
  // The first showing makes the run itself.
  return times.slice(1);
}

async function fastestPlay(page) {
  await typeInput(page, 'a'.repeat(16));
  await page.click('#end');
  await settled(page);
  await page.click('#reset');
  await settled(page);
  await setControl(page, 'speed', 'max');
  const start = await page.evaluate(() => window.ctrsimPage.status().at);
  const t0 = Date.now();
  await page.click('#play');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  await page.click('#play');
  const { at } = await settled(page);
  return ((at - start) * 1000) / (Date.now() - t0);
}

async function runToEnd(page) {
  await chooseExample(page, 'doubling');
  await setControl(page, 'bound', 2000000, 'change');
  await typeInput(page, 'a'.repeat(18));
  return page.evaluate(() => new Promise((resolve) => {
    const t0 = performance.now();
    document.getElementById('end').click();
    const poll = () => {
      const status = window.ctrsimPage.status();
      if (status.idle && status.steps !== null && status.at === status.steps) {
        resolve({ ms: performance.now() - t0, steps: status.steps, verdict: document.getElementById('verdict').textContent });
      } else {
        setTimeout(poll, 0);
      }
    };
    poll();
  }));
}

// A chain of 1,000 transition lines; the keystroke adds a stray byte on a
// new last line (Backspace takes it away again, unmeasured: the editor drops
// an underline whose text is deleted without waiting for the lint).
async function lintLatency(page) {
  const lines = ['(#, a, *, *) -> (#s1, +, =)'];
  for (let i = 1; i < 1000; ++i) lines.push(`(#s${i}, a, *, *) -> (#s${i + 1}, +, =)`);
  const drawnBefore = await page.$eval('#diagram', (e) => Number(e.dataset.drawn ?? 0));
  const t0 = await page.evaluate((text) => {
    window.ctrsimPage.setText(text);
    return performance.now();
  }, `${lines.join('\n')}\n`);
  await page.waitForFunction((n) => Number(document.getElementById('diagram').dataset.drawn ?? 0) > n,
    { timeout: 120000 }, drawnBefore);
  const drawing = Number(await page.$eval('#diagram', (e) => e.dataset.drawnAt)) - t0;
  await editorEnd(page);
  const measure = (key, wantUnderline) => page.evaluate((k, want) => new Promise((resolve) => {
    const root = document.getElementById('editor').shadowRoot;
    const has = () => root.querySelector('.cm-lintRange-error, .cm-lintRange-warning') !== null;
    let t0 = 0;
    window.addEventListener('keydown', () => { t0 = performance.now(); }, { capture: true, once: true });
    const observer = new MutationObserver(() => {
      if (t0 && has() === want) {
        observer.disconnect();
        resolve(performance.now() - t0);
      }
    });
    observer.observe(root, { subtree: true, childList: true, attributes: true });
    window.__press(k);
  }), key, wantUnderline);
  await page.exposeFunction('__press', (key) => page.keyboard.press(key));
  const shown = [];
  for (let i = 0; i < runs; ++i) {
    shown.push(await measure('KeyX', true));
    await measure('Backspace', false);
  }
  return { shown, drawing };
}

const server = await serve();
const browser = await launch();
const cpus = os.cpus();
console.log(`machine: ${cpus[0]?.model ?? 'unknown CPU'}, ${cpus.length} logical CPUs, ${(os.totalmem() / 2 ** 30).toFixed(0)} GiB; ` +
  `load average ${os.loadavg().map((l) => l.toFixed(2)).join(' ')} at the start; ${await browser.version()} headless; node ${process.version}`);
try {
  const drawn = [];
  for (let i = 0; i < runs; ++i) drawn.push(await openToDrawing(browser, server.url));
  const page = await openPage(browser, server.url);
  const steps = await stepTimes(page);
  const fastest = await fastestPlay(page);
  const ends = [];
  for (let i = 0; i < runs; ++i) ends.push(await runToEnd(page));
  const lint = await lintLatency(page);

  // Comparisons: the page (worker, tables and strides, shared prefixes)
  // against ctrsim-check --reference on the same pair.
  const { anbn, equalAb, variant } = await comparedMachines();
  const pairs = [
    { name: 'anbn against a variant of itself, over "ab" up to length 18 (524,287 strings)', description: variant, reference: anbn, alphabet: 'ab', length: 18 },
    { name: 'equal_ab against itself, over "ab" up to length 21 (4,194,303 strings)', description: equalAb, reference: equalAb, alphabet: 'ab', length: 21 },
    { name: 'a machine that never halts against anbn, over "ab" up to length 10 (stops at the first difference)', description: NEVER_HALTS, reference: anbn, alphabet: 'ab', length: 10 },
    { name: 'a machine that never halts against itself, over "ab" up to length 10 (2,047 strings, each to the step bound)', description: NEVER_HALTS, reference: NEVER_HALTS, alphabet: 'ab', length: 10 },
  ];
  const check = await ctrsimCheck();
  const comparisons = [];
  const comparePage = await openPage(browser, server.url);
  for (const pair of pairs) {
    const onPage = [];
    const native = [];
    let answer = '';
    for (let i = 0; i < runs; ++i) {
      const result = await pageCompare(comparePage, pair);
      onPage.push(result.ms);
      answer = result.text.split('\n')[0];
      if (check) native.push((await checkCompare(check, pair.description, pair.reference, pair.alphabet, pair.length)).ms);
    }
    comparisons.push({ ...pair, onPage, native, answer });
  }
  await comparePage.close();

  console.log(`page opened to diagram drawn: median ${ms(median(drawn))}, first ${ms(drawn[0])}, best ${ms(Math.min(...drawn))} (${runs} fresh pages; goal under 0.5 s)`);
  console.log(`one step while playing (configuration, diagram, editor, trace): median ${ms(median(steps))}, worst ${ms(Math.max(...steps))} over ${steps.length} steps (goal under 16 ms)`);
  console.log(`playing at the fastest speed (20,000 steps/s set): ${Math.round(fastest).toLocaleString('en')} steps/s`);
  console.log(`run to the end, ${ends[0].steps.toLocaleString('en')} steps: median ${ms(median(ends.map((e) => e.ms)))}, best ${ms(Math.min(...ends.map((e) => e.ms)))} (goal under 1 s) -> ${ends[0].verdict}`);
  console.log(`keystroke to underline, 1,000-line description: median ${ms(median(lint.shown))}, worst ${ms(Math.max(...lint.shown))} (goal under 100 ms)`);
  console.log(`its diagram (1,000 states) drawn ${ms(lint.drawing)} after the text was set`);
  for (const c of comparisons) {
    const page = median(c.onPage);
    const native = c.native.length ? median(c.native) : null;
    console.log(`compare ${c.name}: page median ${ms(page)}` +
      (native !== null ? `, ctrsim-check median ${ms(native)} (the page takes ${(page / native).toFixed(1)}x; goal under 2x, and under 1 s)` : ' (no ctrsim-check built)') +
      ` -> ${c.answer}`);
  }
  const problems = await page.problems();
  if (problems.length) console.log('page problems:', problems);
} finally {
  await browser.close();
  await server.close();
}
