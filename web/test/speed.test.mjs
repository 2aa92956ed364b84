// Long runs and large comparisons: `To the end` of 10^8 steps taken by
// strides shows ctrsim-check's configuration at that step, and stepping,
// playing and the trace after it stay exact; a comparison shared among
// workers gives the answer of one worker and of the command line, and a
// Cancel stops every worker.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtemp, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  usePage, openPage, settled, typeInput, setControl, quiet, traceText, nativeCtrsim, nativeCtrsimCheck,
} from './support.mjs';

const shared = usePage({ open: false });

// Runs `program` on files made of `files` (name: text) with `args(paths)`.
async function withFiles(files, run) {
  const dir = await mkdtemp(path.join(tmpdir(), 'ctrsim-speed-'));
  try {
    const paths = {};
    for (const [name, text] of Object.entries(files)) {
      paths[name] = path.join(dir, name);
      await writeFile(paths[name], text);
    }
    return run(paths);
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

function spawn(program, args, input = '') {
  const done = spawnSync(program, args, { input, encoding: 'utf8', timeout: 120000, maxBuffer: 1 << 28 });
  assert.equal(done.error, undefined, `${program}: ${done.error}`);
  return done;
}

// Reads its input, then doubles c1 for ever: no halt and no loop proof.
const NEVER_HALTS = '(#, a, *, *) -> (#, =, =)\n(#, b, *, *) -> (#, =, =)\n(#, , =, *) -> (#d, +, =)\n' +
  '(#d, , >, *) -> (#d2, -, +)\n(#d2, , *, *) -> (#d, =, +)\n(#d, , =, *) -> (#back, =, =)\n' +
  '(#back, , *, >) -> (#back, +, -)\n(#back, , *, =) -> (#d, =, =)\n';

// Where ctrsim-check's run of `string` stands after `steps` steps: its
// state, counters and whether input is left, from --format json.
async function checkAt(description, string, steps) {
  const check = await nativeCtrsimCheck();
  return withFiles({ 'm.ctr': description, 't.txt': `reject ${string}\n` }, (p) => {
    const done = spawn(check, [p['m.ctr'], p['t.txt'], '--max-steps', String(steps), '--format', 'json']);
    const [found] = JSON.parse(done.stdout).cases;
    assert.equal(found.steps, steps);
    return { state: found.state, c1: String(found.c1), c2: String(found.c2), unread: found.input_left ? 'some' : '(none)' };
  });
}

// The configuration the page shows, and the last line of its trace.
async function shown(page) {
  const config = await page.evaluate(() => ({
    state: document.getElementById('cfg-state').textContent.replace(/ \(start\)$/, ''),
    c1: document.getElementById('cfg-c1').textContent,
    c2: document.getElementById('cfg-c2').textContent,
    unread: document.getElementById('cfg-unread').textContent,
  }));
  if (config.unread !== '(none)') config.unread = 'some';
  const [state, unread, c1, c2] = (await traceText(page)).trimEnd().split('\n').at(-1).split(',').map((f) => f.trim());
  return { config, line: { state, c1, c2, unread: unread === '' ? '(none)' : 'some' } };
}

async function expectCheckAt(page, description, string) {
  const { at } = await settled(page);
  const expected = await checkAt(description, string, at);
  const { config, line } = await shown(page);
  assert.deepEqual(config, expected, `the configuration at step ${at}`);
  assert.deepEqual(line, expected, `the last trace line at step ${at}`);
  return at;
}

test('To the end of 10^8 steps shows the configuration ctrsim-check reaches; stepping and playing after it stay exact', async () => {
  const page = await openPage(shared.browser, shared.server.url);
  await page.evaluate((text) => window.ctrsimPage.setText(text), NEVER_HALTS);
  await quiet(page);
  await setControl(page, 'bound', 100000000, 'change');
  await typeInput(page, 'ab');
  await page.click('#end');
  const status = await settled(page);
  assert.equal(status.steps, 100000000);
  assert.equal(status.at, 100000000);
  assert.equal(await page.$eval('#verdict', (e) => e.textContent), 'UNKNOWN (no halt or loop proof within 100,000,000 steps)');
  await expectCheckAt(page, NEVER_HALTS, 'ab');
  // The trace window holds its last 500 lines, one a configuration.
  assert.equal((await traceText(page)).trimEnd().split('\n').length, 500);
  assert.equal(await page.$eval('#trace-note', (e) => e.textContent), 'first 99,999,501 lines not shown');

  // Back and forth from the end, a step at a time.
  for (const button of ['#back', '#back', '#back', '#step']) {
    await page.click(button);
    await expectCheckAt(page, NEVER_HALTS, 'ab');
  }
  assert.equal((await settled(page)).at, 99999998);

  // Played from the start at the top speed, then paused anywhere: every
  // stretch between the page's kept configurations is made again exactly.
  await page.click('#reset');
  await setControl(page, 'speed', 'max');
  await page.click('#play');
  await page.waitForFunction(() => window.ctrsimPage.status().at > 5000, { timeout: 30000, polling: 20 });
  await page.click('#play');
  const paused = await expectCheckAt(page, NEVER_HALTS, 'ab');
  assert.ok(paused > 5000);
  await page.click('#step');
  await expectCheckAt(page, NEVER_HALTS, 'ab');
  assert.deepEqual(await page.problems(), []);
  await page.close();
});

test('a halting run of some 500,000 steps by strides: the end of its trace and the steps before it are ctrsim\'s', async () => {
  const page = await openPage(shared.browser, shared.server.url);
  // c1 doubles 17 times by strides; the end of the input rejects.
  const doubling = '(#, , =, =) -> (#a, +, =)\n(#a, a, >, =) -> (#d, =, =)\n(#d, , >, *) -> (#d2, -, +)\n' +
    '(#d2, , *, *) -> (#d, =, +)\n(#d, , =, *) -> (#back, =, =)\n(#back, , *, >) -> (#back, +, -)\n(#back, , *, =) -> (#a, =, =)\n';
  await page.evaluate((text) => window.ctrsimPage.setText(text), doubling);
  await quiet(page);
  await typeInput(page, 'a'.repeat(17));
  await page.click('#end');
  const { steps } = await settled(page);
  const ctrsim = await nativeCtrsim();
  const lines = await withFiles({ 'm.ctr': doubling }, (p) => spawn(ctrsim, [p['m.ctr']], `${'a'.repeat(17)}\n`).stdout.split('\n'));
  // ctrsim: a line a configuration, the verdict, and a run of the empty line.
  assert.equal(lines[steps + 1], '----REJECT');
  assert.ok(steps > 500000, `${steps} steps`);
  assert.equal(await traceText(page), `${lines.slice(steps + 2 - 500, steps + 2).join('\n')}\n`);
  for (let back = 1; back <= 3; ++back) {
    await page.click('#back');
    const { at } = await settled(page);
    assert.equal(await traceText(page), `${lines.slice(at + 1 - 500, at + 1).join('\n')}\n`, `at step ${at}`);
  }
  assert.deepEqual(await page.problems(), []);
  await page.close();
});

// Accepts every string over "ab" but those that begin with a prefix of
// `limits` and are longer than its limit; with `forever`, those of the
// limit's length or longer never halt (c1 doubles for ever) instead.
function exceptLonger(limits, { forever = false } = {}) {
  const lines = [];
  const name = (p) => (p === '' ? '#' : `#t_${p}`);
  const proper = new Set();
  for (const p of Object.keys(limits)) for (let i = 1; i < p.length; ++i) proper.add(p.slice(0, i));
  // Every symbol read adds one to c1; a halt drains it, but in the last
  // state of a prefix's chain of `limit` subtractions.
  for (const from of ['', ...proper]) {
    for (const s of 'ab') {
      const to = from + s;
      const target = to in limits ? `#c_${to}` : proper.has(to) ? name(to) : '#any';
      lines.push(`(${name(from)}, ${s}, *, *) -> (${target}, +, =)`);
    }
    lines.push(`(${name(from)}, , >, *) -> (${name(from)}, -, =)`);
  }
  lines.push('(#any, a, *, *) -> (#any, +, =)', '(#any, b, *, *) -> (#any, +, =)', '(#any, , >, *) -> (#any, -, =)');
  for (const [p, n] of Object.entries(limits)) {
    lines.push(`(#c_${p}, a, *, *) -> (#c_${p}, +, =)`, `(#c_${p}, b, *, *) -> (#c_${p}, +, =)`);
    for (let i = 0; i < n; ++i) lines.push(`(#c_${p}${i ? `_${i}` : ''}, , >, *) -> (#c_${p}_${i + 1}, -, =)`);
    if (forever) lines.push(`(#c_${p}_${n}, , *, *) -> (#d, +, =)`);
  }
  if (forever) lines.push(...NEVER_HALTS.split('\n').slice(3, -1));
  return `${lines.join('\n')}\n`;
}

// A page whose browser offers `cores` (navigator.hardwareConcurrency), in a
// context of its own, counting the engine workers it starts and stops.
async function pageWithCores(cores) {
  const context = await shared.browser.createBrowserContext();
  const page = await openPage(context, shared.server.url);
  await page.evaluateOnNewDocument((n) => {
    Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => n, configurable: true });
    window.__engines = { started: 0, stopped: 0 };
    const Original = window.Worker;
    window.Worker = class extends Original {
      constructor(url, ...rest) {
        super(url, ...rest);
        this.engine = String(url).includes('engine');
        if (this.engine) ++window.__engines.started;
      }
      terminate() {
        if (this.engine) ++window.__engines.stopped;
        super.terminate();
      }
    };
  }, cores);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.ready === 'true', { timeout: 20000 });
  await quiet(page);
  page.closeContext = () => context.close();
  return page;
}

async function compareOn(page, { description, reference, length }) {
  await page.evaluate((text) => window.ctrsimPage.setText(text), description);
  await quiet(page);
  await page.evaluate((text) => window.ctrsimPage.setReferenceText(text), reference);
  await page.$eval('#compare-alphabet', (e) => { e.value = 'ab'; });
  await page.$eval('#compare-length', (e, v) => { e.value = String(v); }, length);
  await page.$eval('#compare-result', (e) => { e.textContent = ''; });
  await page.click('#compare');
  await page.waitForFunction(() => !/^(Comparing…|$)/.test(document.getElementById('compare-result').textContent),
    { timeout: 60000, polling: 20 });
  return page.$eval('#compare-result', (e) => e.textContent);
}

// ctrsim-check --reference's answer in the page's words.
async function commandLine({ description, reference, length }) {
  const check = await nativeCtrsimCheck();
  const out = await withFiles({ 'm.ctr': description, 'r.ctr': reference, 't.txt': '' }, (p) =>
    spawn(check, [p['m.ctr'], p['t.txt'], '--reference', p['r.ctr'], '--alphabet', 'ab', '--max-length', String(length)]).stdout);
  const first = out.split('\n')[0];
  const over = `over "ab" up to length ${length}`;
  const same = first.match(/^no difference on (\d+) strings/);
  if (same) return `Same outcomes on all ${Number(same[1]).toLocaleString('en')} strings ${over}.`;
  const [, text, expected, got] = first.match(/^"(.*)": expected (.*), got (.*)$/);
  const words = (verdict) => verdict.replace(/\d{4,}/g, (n) => Number(n).toLocaleString('en'));
  return `Shortest counterexample ${over}: "${text}"\n  reference:    ${words(expected)}\n  this machine: ${words(got)}\nRun it`;
}

test('a comparison shared among workers answers as one worker and as ctrsim-check do', async () => {
  const all = exceptLonger({});
  // 131,071 strings: the strings up to length 10 are compared first on one
  // worker, then those below each prefix of 5 symbols on the first worker free.
  const cases = [
    { why: 'no difference', description: all, reference: all, length: 16 },
    { why: 'a difference among the short strings', description: exceptLonger({ bab: 5 }), reference: all, length: 16 },
    // The shortest wins over one of an earlier prefix, and over one of a
    // later prefix of the same length.
    { why: 'the shortest of three', description: exceptLonger({ abb: 14, bab: 13, bbb: 13 }), reference: all, length: 16 },
    { why: 'the first of two of one length', description: exceptLonger({ aaaab: 11, aaaaa: 11 }), reference: all, length: 16 },
    { why: 'the very last string', description: exceptLonger({ bbbbb: 15 }), reference: all, length: 16 },
    { why: 'a difference in the reference\'s place', description: all, reference: exceptLonger({ abab: 12 }), length: 15 },
  ];
  const expected = [];
  for (const c of cases) expected.push(await commandLine(c));
  // Strings the reference leaves undecided are counted as one worker counts
  // them: those that begin with "ba" and have 13 symbols or more.
  const loops = exceptLonger({ ba: 13 }, { forever: true });
  const undecided = 2 ** 11 + 2 ** 12 + 2 ** 13 + 2 ** 14;
  const words = `No difference on 131,071 strings over "ab" up to length 16, but ${undecided.toLocaleString('en')} undecided: ` +
    'the reference reaches the step bound on them.';

  // One page at a time: Firefox slows the timers of a page behind another.
  for (const cores of [4, 1]) {
    const page = await pageWithCores(cores);
    for (const [i, c] of cases.entries()) assert.equal(await compareOn(page, c), expected[i], `${c.why}, ${cores} cores`);
    await setControl(page, 'bound', 10000, 'change');
    assert.equal(await compareOn(page, { description: all, reference: loops, length: 16 }), words);
    assert.equal(await compareOn(page, { description: loops, reference: loops, length: 16 }), words);
    // The workers the browser offers, the first of which takes every request.
    assert.equal(await page.evaluate(() => window.__engines.started), 1 + cores);
    assert.deepEqual(await page.problems(), []);
    await page.closeContext();
  }
});

test('Cancel stops every worker of a shared comparison; the next one starts afresh', async () => {
  const page = await pageWithCores(4);
  const all = exceptLonger({});
  await page.evaluate((text) => window.ctrsimPage.setText(text), all);
  await quiet(page);
  await page.evaluate((text) => window.ctrsimPage.setReferenceText(text), all);
  await page.$eval('#compare-alphabet', (e) => { e.value = 'ab'; });
  // Two billion strings: it would not end for minutes.
  await page.$eval('#compare-length', (e) => { e.value = '30'; });
  await page.click('#compare');
  await page.waitForFunction(() => window.__engines.started === 1 + 4, { timeout: 20000, polling: 20 });
  await page.click('#compare-cancel');
  await page.waitForFunction(() => /^Cancelled after \d/.test(document.getElementById('compare-result').textContent),
    { timeout: 20000, polling: 20 });
  await page.waitForFunction(() => window.__engines.stopped === 4, { timeout: 20000, polling: 20 });
  assert.equal(await compareOn(page, { description: all, reference: all, length: 16 }),
    'Same outcomes on all 131,071 strings over "ab" up to length 16.');
  assert.equal(await page.evaluate(() => window.__engines.started), 1 + 4 + 4);
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});
