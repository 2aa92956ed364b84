// The tests panel: graded lines marked passed or failed with ctrsim-check's
// outcomes, and the comparison with a reference machine giving the shortest
// counterexample, which can then be run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { usePage, openPage, settled, chooseExample, traceText } from './support.mjs';

const shared = usePage({ open: false });

async function chooseReference(page, name) {
  const value = await page.$$eval('#reference-example option', (options, wanted) =>
    options.find((o) => o.textContent.startsWith(`${wanted}:`)).value, name);
  await page.select('#reference-example', value);
}

async function compare(page) {
  await page.$eval('#compare-result', (e) => { e.textContent = ''; });
  await page.click('#compare');
  await page.waitForFunction(() => !/^(Comparing…|$)/.test(document.getElementById('compare-result').textContent));
  return page.$eval('#compare-result', (e) => ({ text: e.textContent, kind: e.className }));
}

test('graded lines are marked with the outcome each run had', async () => {
  const page = await openPage(shared.browser, shared.server.url);
  await chooseExample(page, 'anbn');
  await page.type('#tests-text', 'accept aabb\n// a comment\nreject aab\naccept abab\nreject\n');
  await page.click('#grade');
  await page.waitForFunction(() => !/^(Grading…|$)/.test(document.getElementById('grade-summary').textContent));
  assert.equal(await page.$eval('#grade-summary', (e) => e.textContent), '2 passed, 2 failed');
  const results = await page.$$eval('#grade-results li', (items) => items.map((i) => [i.className, i.textContent]));
  assert.deepEqual(results, [
    ['pass', '✓ passed line 1: accept "aabb": ACCEPT'],
    ['pass', '✓ passed line 3: reject "aab": REJECT (halted in #b, c1 = 1, c2 = 0)'],
    ['fail', '✗ failed line 4: accept "abab": REJECT (halted in #b, c1 = 0, c2 = 0, input left)'],
    ['fail', '✗ failed line 5: reject "": ACCEPT'],
  ]);
  // A malformed line is named, and nothing is graded.
  await page.type('#tests-text', 'maybe ab\n');
  await page.click('#grade');
  await page.waitForFunction(() => document.getElementById('grade-summary').textContent.includes('line 6'));
  assert.equal(await page.$$eval('#grade-results li', (items) => items.length), 0);
  assert.deepEqual(await page.problems(), []);
  await page.close();
});

test('the comparison gives the shortest counterexample, which runs', async () => {
  const page = await openPage(shared.browser, shared.server.url);
  await chooseExample(page, 'anbn');
  await chooseReference(page, 'anbn');
  let result = await compare(page);
  assert.equal(result.kind, 'compare-result same');
  assert.equal(result.text, 'Same outcomes on all 2,047 strings over "ab" up to length 10.');

  await chooseReference(page, 'anbncn');
  result = await compare(page);
  assert.equal(result.kind, 'compare-result differ');
  assert.equal(result.text, 'Shortest counterexample over "abc" up to length 10: "ab"\n' +
    '  reference:    REJECT (halted in #b, c1 = 0, c2 = 1)\n  this machine: ACCEPT\nRun it');
  await page.click('#run-counterexample');
  const status = await settled(page);
  assert.equal(status.at, status.steps);
  assert.equal(await page.$eval('#input', (e) => e.value), 'ab');
  assert.match(await traceText(page), /----ACCEPT\n$/);

  // A loop differs from a halt: the reference loops on every string.
  await page.evaluate(() => window.ctrsimPage.setReferenceText('(#, , *, *) -> (#, +, =)\n'));
  await page.$eval('#compare-alphabet', (e) => { e.value = 'b'; });
  result = await compare(page);
  assert.equal(result.text, 'Shortest counterexample over "b" up to length 10: ""\n' +
    '  reference:    LOOP: loops forever: from step 1, every step it returns to # with c1 + 1\n  this machine: ACCEPT\nRun it');

  await page.evaluate(() => window.ctrsimPage.setReferenceText('(#, a\n'));
  result = await compare(page);
  // ctrsim's own message, newline token and all; the reference's editor
  // underlines the mistake as the machine's does.
  assert.equal(result.text, 'The reference machine does not load: Parse error: line 2, 2, "\n"\n');
  await page.waitForFunction(() => document.getElementById('reference-editor').shadowRoot
    .querySelector('.cm-lintRange-error, .cm-lintPoint-error') !== null);
  assert.deepEqual(await page.problems(), []);
  await page.close();
});
