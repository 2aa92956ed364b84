// Runs that would freeze a page that ran them itself: the worker runs them
// under the step bound while the page goes on answering; play and pause;
// the trace copied is the trace shown.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  usePage, openPage, settled, traceText, typeInput, chooseExample, setControl, editorEnd, inFirefox, quiet,
} from './support.mjs';

const shared = usePage({ open: false });

// Doubles c1 for ever, with 1,100 moves that change nothing in each round
// of the pour: a cycle longer than strides take, so that every step of its
// runs is taken one at a time.
const PADDED = ['(#, a, *, *) -> (#, =, =)', '(#, , =, *) -> (#d, +, =)', '(#d, , >, *) -> (#d2, -, +)',
  '(#d2, , *, *) -> (#p1, =, +)', ...Array.from({ length: 1099 }, (_, i) => `(#p${i + 1}, , *, *) -> (#p${i + 2}, =, =)`),
  '(#p1100, , *, *) -> (#d, =, =)', '(#d, , =, *) -> (#back, =, =)', '(#back, , *, >) -> (#back, +, -)',
  '(#back, , *, =) -> (#d, =, =)', ''].join('\n');

test('a long run stays in the worker: the page answers, and an edit cancels it', async () => {
  // A context of its own, so that the long machine it keeps is not the next page's.
  const context = await shared.browser.createBrowserContext();
  const page = await openPage(context, shared.server.url);
  await page.evaluate((text) => window.ctrsimPage.setText(text), PADDED);
  await quiet(page);
  await setControl(page, 'bound', 100000000, 'change');
  await typeInput(page, 'a'.repeat(26));
  await page.click('#end');
  await page.waitForFunction(() => document.getElementById('verdict').textContent.startsWith('Running'));
  // While the worker runs, the page answers at once and takes typing.
  const started = Date.now();
  let answers = 0;
  while (await page.evaluate(() => document.getElementById('verdict').textContent.startsWith('Running…'))) {
    const t0 = Date.now();
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    assert.ok(Date.now() - t0 < 500, `a frame took ${Date.now() - t0} ms`);
    ++answers;
    if (Date.now() - started > 60000) throw new Error('the run did not end');
  }
  assert.ok(answers > 3, `${answers} frames while running`);
  const status = await settled(page);
  assert.equal(status.steps, 100000000);
  assert.equal(status.outcome, 'UNKNOWN');
  assert.equal(await page.$eval('#verdict', (e) => e.textContent), 'UNKNOWN (no halt or loop proof within 100,000,000 steps)');

  // A new run, given up half way by an edit of the input: no verdict comes.
  await typeInput(page, 'a'.repeat(25));
  await page.click('#end');
  await page.waitForFunction(() => document.getElementById('verdict').textContent.startsWith('Running'));
  await page.type('#input', 'b');
  assert.equal(await page.$eval('#input', (e) => e.value), `${'a'.repeat(25)}b`);
  await settled(page);
  assert.equal(await page.$eval('#verdict', (e) => e.textContent), '');
  assert.equal((await page.evaluate(() => window.ctrsimPage.status())).steps, null);
  assert.deepEqual(await page.problems(), []);
  await context.close();
});

// Replaces the machine's text by typing it.
async function typeMachine(page, text) {
  await editorEnd(page);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
  await page.waitForFunction((t) => window.ctrsimPage.analysed()?.transitions?.length === t.split('\n').length - 1,
    {}, text);
}

test('a looping machine stops with LOOP and its proof', async () => {
  const page = await openPage(shared.browser, shared.server.url);
  // c1 counts the a's; at the end #l adds to c2 for ever.
  await typeMachine(page, '(#, a, *, *) -> (#, +, =)\n(#, , >, *) -> (#l, =, =)\n(#l, , *, *) -> (#l, =, +)\n');
  await typeInput(page, 'aaa');
  await page.click('#end');
  const status = await settled(page);
  assert.equal(status.outcome, 'LOOP');
  assert.equal(await page.$eval('#verdict', (e) => e.textContent),
    `LOOP: loops forever: from step ${status.steps - 1}, every step it returns to #l with c2 + 1`);
  // The trace is ctrsim's up to the first return (c2 must be non-zero where
  // the repeating stretch begins), with no verdict line.
  const trace = (await traceText(page)).split('\n');
  assert.equal(trace.length, status.steps + 2);
  assert.equal(trace.at(-2), '              #l,                     ,   3,   2');
  assert.equal(trace.at(-1), '');
  // The page goes on answering: stepping back works.
  await page.click('#back');
  assert.equal((await settled(page)).at, status.steps - 1);
  assert.deepEqual(await page.problems(), []);
  await page.close();
});

test('play runs on by itself to the end; pause stops it', async () => {
  const page = await openPage(shared.browser, shared.server.url);
  await chooseExample(page, 'anbn');
  await typeInput(page, 'aaaabbbb');
  await setControl(page, 'speed', 'max');
  await page.click('#play');
  await page.waitForFunction(() => !window.ctrsimPage.status().playing, { timeout: 10000 });
  let status = await settled(page);
  assert.equal(status.at, 8);
  assert.equal(status.at, status.steps);

  await page.click('#reset');
  await setControl(page, 'speed', 0); // one step a second
  await page.click('#play');
  await page.waitForFunction(() => window.ctrsimPage.status().at === 1, { timeout: 5000 });
  await page.click('#play');
  status = await settled(page);
  assert.equal(status.playing, false);
  const stoppedAt = status.at;
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.equal((await page.evaluate(() => window.ctrsimPage.status())).at, stoppedAt);
  assert.deepEqual(await page.problems(), []);
  await page.close();
});

test('Copy trace copies the trace shown', async () => {
  const context = await shared.browser.createBrowserContext();
  // Firefox lets the tests use the clipboard by its preferences (support.mjs).
  if (!inFirefox) {
    await context.overridePermissions(shared.server.url.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  }
  const page = await openPage(context, shared.server.url);
  await chooseExample(page, 'anbncn');
  await typeInput(page, 'aabbcc');
  await page.click('#end');
  await settled(page);
  await page.click('#copy-trace');
  await page.waitForFunction(() => document.getElementById('trace-note').textContent === 'copied');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await traceText(page));
  assert.deepEqual(await page.problems(), []);
  await context.close();
});
