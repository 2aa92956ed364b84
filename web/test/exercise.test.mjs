// Comparisons in a worker of their own: a machine that never halts is
// compared quickly, a long comparison can be cancelled and never stops
// stepping. A teacher's exercise link holds the reference's outcomes and not
// the reference; the student's page grades against them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { inflateRawSync } from 'node:zlib';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { usePage, openPage, settled, chooseExample, typeInput, quiet, examplesDir } from './support.mjs';

const shared = usePage({ open: false });

async function freshPage(url = shared.server.url) {
  const context = await shared.browser.createBrowserContext();
  const page = await openPage(context, url);
  page.closeContext = () => context.close();
  return page;
}

// Reads its input, then doubles c1 for ever: no halt, and no loop proof.
const NEVER_HALTS = '(#, a, *, *) -> (#, =, =)\n(#, b, *, *) -> (#, =, =)\n(#, , =, *) -> (#d, +, =)\n' +
  '(#d, , >, *) -> (#d2, -, +)\n(#d2, , *, *) -> (#d, =, +)\n(#d, , =, *) -> (#back, =, =)\n' +
  '(#back, , *, >) -> (#back, +, -)\n(#back, , *, =) -> (#d, =, =)\n';

const finished = (id) => `!/^(Comparing…|Checking |Grading…|$)/.test(document.getElementById('${id}').textContent)`;

test('a machine that never halts is compared to the end; a long comparison is cancelled while stepping goes on', async () => {
  const page = await freshPage();
  await page.evaluate((text) => window.ctrsimPage.setText(text), NEVER_HALTS);
  await quiet(page);
  await page.evaluate(async (file) => window.ctrsimPage.setReferenceText(file), await readFile(path.join(examplesDir, 'anbn.ctr'), 'utf8'));
  await page.click('#compare');
  await page.waitForFunction(finished('compare-result'), { timeout: 20000, polling: 20 });
  // The reference decides every string; the machine reaches the step bound
  // on the empty one already.
  assert.match(await page.$eval('#compare-result', (e) => e.textContent), /^Shortest counterexample over "ab" up to length 10: ""\n  reference: {4}ACCEPT\n  this machine: UNKNOWN/);

  // equal_ab against itself up to length 30: two billion strings, no
  // difference to stop at, and few prefixes decided early.
  const equalAb = await readFile(path.join(examplesDir, 'equal_ab.ctr'), 'utf8');
  await page.evaluate((text) => window.ctrsimPage.setText(text), equalAb);
  await quiet(page);
  await page.evaluate((text) => window.ctrsimPage.setReferenceText(text), equalAb);
  await page.$eval('#compare-alphabet', (e) => { e.value = 'ab'; });
  await page.$eval('#compare-length', (e) => { e.value = '30'; });
  await page.click('#compare');
  // It says how many strings it compares, and for how long it has.
  await page.waitForFunction(() => /^Comparing… 2,147,483,647 strings, \d+\.\d s$/.test(document.getElementById('compare-result').textContent));
  assert.equal(await page.$eval('#compare-cancel', (e) => e.hidden), false);
  // Stepping answers meanwhile.
  await typeInput(page, 'ab');
  await page.click('#step');
  await page.click('#step');
  assert.equal((await settled(page)).at, 2);
  assert.ok(await page.evaluate(() => window.ctrsimPage.checking()));
  await page.click('#compare-cancel');
  await page.waitForFunction(() => /^Cancelled after \d/.test(document.getElementById('compare-result').textContent));
  assert.equal(await page.$eval('#compare-cancel', (e) => e.hidden), true);
  // The next comparison starts afresh.
  await page.$eval('#compare-length', (e) => { e.value = '4'; });
  await page.click('#compare');
  await page.waitForFunction(finished('compare-result'), { timeout: 20000 });
  assert.match(await page.$eval('#compare-result', (e) => e.textContent), /up to length 4/);
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

test('grading a long list reports how far it has come', async () => {
  const page = await freshPage();
  await chooseExample(page, 'anbn');
  const cases = Array.from({ length: 5000 }, (_, i) => `${i % 2 ? 'reject' : 'accept'} ${'a'.repeat(i % 40)}${'b'.repeat(i % 40)}`);
  await page.$eval('#tests-text', (e, text) => { e.value = text; }, cases.join('\n'));
  await page.evaluate(() => {
    window.__seen = [];
    new MutationObserver(() => window.__seen.push(document.getElementById('grade-summary').textContent))
      .observe(document.getElementById('grade-summary'), { childList: true, characterData: true, subtree: true });
  });
  await page.click('#grade');
  await page.waitForFunction(finished('grade-summary'), { timeout: 30000 });
  assert.equal(await page.$eval('#grade-summary', (e) => e.textContent), '2,500 passed, 2,500 failed');
  const seen = await page.evaluate(() => window.__seen);
  assert.ok(seen.some((t) => /^Grading… [\d,]+ of 5,000 cases, \d+\.\d s$/.test(t)), JSON.stringify(seen.slice(0, 5)));
  assert.equal(await page.$$eval('#grade-results li', (items) => items.length), 5000);
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

// The link's contents: the JSON head and the packed table.
function contents(url) {
  const bytes = inflateRawSync(Buffer.from(url.split('#x=')[1], 'base64url'));
  const size = bytes.readUInt32BE(0);
  return { head: JSON.parse(bytes.subarray(4, 4 + size).toString('utf8')), table: bytes.subarray(4 + size), raw: bytes };
}

test('an exercise link grades against the reference\'s outcomes and cannot show the reference', async () => {
  const teacher = await freshPage();
  const reference = await readFile(path.join(examplesDir, 'anbn.ctr'), 'utf8');
  const start = '// a^n b^n: your machine here\n(#, a, *, *) -> (#, =, =)\n';
  await teacher.evaluate((text) => window.ctrsimPage.setText(text), start);
  await teacher.evaluate((text) => window.ctrsimPage.setReferenceText(text), reference);
  await teacher.type('#tests-text', 'accept aabb\nreject aab');
  await teacher.type('#teach-statement', 'Accept a^n b^n.');
  await teacher.$eval('#teach-length', (e) => { e.value = '8'; });
  // The plain link says that it holds the reference.
  await teacher.click('#share');
  await teacher.waitForFunction(() => !document.getElementById('notice').hidden);
  assert.match(await teacher.$eval('#notice', (e) => e.textContent), /and the reference machine: whoever opens it sees the reference/);
  await teacher.click('#teach-make');
  await teacher.waitForFunction(() => !document.getElementById('teach-copy-row').hidden, { timeout: 20000 });
  const url = await teacher.$eval('#teach-link', (e) => e.value);
  // The teacher sees the size before copying.
  assert.equal(await teacher.$eval('#teach-result', (e) => e.textContent),
    `The link is ${url.length.toLocaleString('en')} characters long; it holds the statement, the machine in the editor, ` +
    'the tests and the reference\'s outcomes on 511 strings over "ab" up to length 8, and no reference machine. ' +
    'Whoever opens it can read the outcome of every one of these strings (accepted, rejected, looping or undecided), ' +
    'though not the reference\'s transitions. The reference decides each of them within 1,000,000 steps.');
  const { head, table, raw } = contents(url);
  assert.deepEqual(Object.keys(head).sort(), ['alphabet', 'description', 'input', 'maxLength', 'maxSteps', 'statement', 'tests']);
  assert.equal(head.description, start);
  assert.equal(table.length, Math.ceil(511 / 4));
  // No transition of the reference is in the link, nor its comments.
  const inside = raw.toString('latin1');
  const transitions = reference.split('\n').filter((l) => l.startsWith('(')).map((l) => l.split('//')[0].trim());
  assert.equal(transitions.length, 3);
  for (const line of transitions) assert.ok(!inside.includes(line), line);
  await teacher.closeContext();

  const student = await freshPage(url);
  assert.equal(await student.$eval('#exercise', (e) => e.hidden), false);
  assert.equal(await student.$eval('#exercise-statement', (e) => e.textContent), 'Accept a^n b^n.');
  assert.equal(await student.$eval('#reference-part', (e) => e.hidden), true);
  assert.equal(await student.evaluate(() => window.ctrsimPage.referenceText()), '');
  assert.equal(await student.evaluate(() => window.ctrsimPage.text()), start);
  assert.equal(await student.$eval('#tests-text', (e) => e.value), 'accept aabb\nreject aab');
  await student.click('#exercise-grade');
  await student.waitForFunction(finished('exercise-result'), { timeout: 20000 });
  // The starting machine accepts every a^n: the shortest counterexample is "a".
  assert.equal(await student.$eval('#exercise-result', (e) => e.textContent),
    'Shortest counterexample over "ab" up to length 8: "a"\n  expected:     REJECT\n  your machine: ACCEPT\nRun it');
  await student.click('#run-exercise-counterexample');
  await settled(student);
  assert.equal(await student.$eval('#input', (e) => e.value), 'a');

  // The right machine passes.
  await student.evaluate((text) => window.ctrsimPage.setText(text), reference);
  await quiet(student);
  await student.click('#exercise-grade');
  await student.waitForFunction(finished('exercise-result'), { timeout: 20000 });
  assert.equal(await student.$eval('#exercise-result', (e) => e.textContent), 'Right on all 511 strings over "ab" up to length 8.');
  assert.deepEqual(await student.problems(), []);
  await student.closeContext();
});

test('an exercise whose table would be too large is refused, with the limit', async () => {
  const page = await freshPage();
  await chooseExample(page, 'anbn');
  await page.evaluate((text) => window.ctrsimPage.setReferenceText(text), await readFile(path.join(examplesDir, 'anbncn.ctr'), 'utf8'));
  await page.$eval('#teach-length', (e) => { e.value = '14'; });
  await page.click('#teach-make');
  await page.waitForFunction(() => /at most/.test(document.getElementById('teach-result').textContent));
  assert.equal(await page.$eval('#teach-result', (e) => e.textContent),
    'Over "abc" up to length 14 there are 7,174,453 strings: the page makes tables of at most 1,048,576. ' +
    'Choose a shorter length or fewer symbols.');
  assert.equal(await page.$eval('#teach-copy-row', (e) => e.hidden), true);
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});
