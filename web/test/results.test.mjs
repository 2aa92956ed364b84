// Results that never mislead: a grade, a comparison or an exercise's check
// made for what has changed since says so where it stands, in words, until
// it is made again or the change is undone; a run is forgotten and made
// again for the new machine.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { usePage, freshPage, settled, chooseExample, typeInput, quiet, setControl, examplesDir } from './support.mjs';

const shared = usePage({ open: false });


const example = (name) => readFile(path.join(examplesDir, `${name}.ctr`), 'utf8');
const finished = (id) => `!/^(Comparing…|Checking |Grading…|$)/.test(document.getElementById('${id}').textContent)`;

// The note beside a result, '' when hidden, and whether the result is dimmed.
const staleness = (page, note, result) => page.evaluate((n, r) => ({
  note: document.getElementById(n).hidden ? '' : document.getElementById(n).textContent,
  dimmed: document.getElementById(r).classList.contains('stale'),
}), note, result);
const stale = (what, again) => ({
  note: `Not what the page shows now: made before ${what} changed. Press ${again} again to update it.`, dimmed: true,
});
const current = { note: '', dimmed: false };

// Each [what, change, undo]: the change marks the result, naming `what`;
// undone, the result is current again.
async function eachChange(page, [note, result, again], changes) {
  for (const [what, change, undo] of changes) {
    await change();
    assert.deepEqual(await staleness(page, note, result), stale(what, again), what);
    await undo();
    assert.deepEqual(await staleness(page, note, result), current, what);
  }
}

async function setMachine(page, text) {
  await page.evaluate((t) => window.ctrsimPage.setText(t), text);
  await quiet(page);
}

async function setField(page, id, value) {
  await page.$eval(`#${id}`, (e, v) => {
    e.value = v;
    e.dispatchEvent(new Event('input'));
  }, value);
}

test('a grade made before the machine, the tests or the step bound changed says so until graded again', async () => {
  const page = await freshPage(shared);
  await chooseExample(page, 'anbn');
  const anbn = await example('anbn');
  await page.type('#tests-text', 'accept aabb\nreject aab\naccept abab');
  await page.click('#grade');
  await page.waitForFunction(finished('grade-summary'));
  assert.equal(await page.$eval('#grade-summary', (e) => e.textContent), '2 passed, 1 failed');
  assert.deepEqual(await staleness(page, 'grade-stale', 'grade-results'), current);

  // The trial's step: the machine replaced by equal_ab.
  await setMachine(page, await example('equal_ab'));
  assert.deepEqual(await staleness(page, 'grade-stale', 'grade-results'), stale('the machine', 'Grade'));
  assert.equal(await page.$eval('#grade-summary', (e) => e.className), 'stale');
  // Each thing it was made for, changed and changed back.
  const changes = [
    ['the tests', () => setField(page, 'tests-text', 'accept aabb\nreject aab\naccept abab\naccept ba'),
      () => setField(page, 'tests-text', 'accept aabb\nreject aab\naccept abab')],
    ['the step bound', () => setControl(page, 'bound', 500, 'change'), () => setControl(page, 'bound', 1000000, 'change')],
  ];
  await setMachine(page, anbn);
  assert.deepEqual(await staleness(page, 'grade-stale', 'grade-results'), current, 'the machine back as it was');
  await eachChange(page, ['grade-stale', 'grade-results', 'Grade'], changes);
  // Two changes at once are both named; grading again makes it current.
  await setMachine(page, await example('equal_ab'));
  await setField(page, 'tests-text', 'accept ba');
  assert.deepEqual(await staleness(page, 'grade-stale', 'grade-results'), stale('the machine and the tests', 'Grade'));
  await page.click('#grade');
  await page.waitForFunction(finished('grade-summary'));
  assert.equal(await page.$eval('#grade-summary', (e) => e.textContent), '1 passed, 0 failed');
  assert.deepEqual(await staleness(page, 'grade-stale', 'grade-results'), current);
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

test('a comparison made before the machine, the reference, the alphabet, the length or the bound changed says so', async () => {
  const page = await freshPage(shared);
  await chooseExample(page, 'anbn');
  const anbn = await example('anbn');
  const equalAb = await example('equal_ab');
  await page.evaluate((t) => window.ctrsimPage.setReferenceText(t), equalAb);
  await page.click('#compare');
  await page.waitForFunction(finished('compare-result'));
  assert.match(await page.$eval('#compare-result', (e) => e.textContent),
    /^Shortest counterexample over "ab" up to length 10: "ba"\n {2}reference: {4}ACCEPT\n {2}this machine: REJECT/);
  assert.deepEqual(await staleness(page, 'compare-stale', 'compare-result'), current);

  const changes = [
    ['the machine', () => setMachine(page, equalAb), () => setMachine(page, anbn)],
    ['the reference machine', () => page.evaluate((t) => window.ctrsimPage.setReferenceText(t), anbn),
      () => page.evaluate((t) => window.ctrsimPage.setReferenceText(t), equalAb)],
    ['the alphabet', () => setField(page, 'compare-alphabet', 'abc'), () => setField(page, 'compare-alphabet', '')],
    ['the length', () => setField(page, 'compare-length', '4'), () => setField(page, 'compare-length', '10')],
    ['the step bound', () => setControl(page, 'bound', 500, 'change'), () => setControl(page, 'bound', 1000000, 'change')],
  ];
  await eachChange(page, ['compare-stale', 'compare-result', 'Compare'], changes);
  // The trial: the machine replaced by equal_ab, then compared again.
  await setMachine(page, equalAb);
  await page.click('#compare');
  await page.waitForFunction(finished('compare-result'));
  assert.equal(await page.$eval('#compare-result', (e) => e.textContent), 'Same outcomes on all 2,047 strings over "ab" up to length 10.');
  assert.deepEqual(await staleness(page, 'compare-stale', 'compare-result'), current);
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

test('an exercise\'s check made before the machine changed says so', async () => {
  const teacher = await freshPage(shared);
  await setMachine(teacher, '(#, a, *, *) -> (#, =, =)\n');
  await teacher.evaluate((t) => window.ctrsimPage.setReferenceText(t), await example('anbn'));
  await teacher.$eval('#teach-length', (e) => { e.value = '6'; });
  await teacher.click('#teach-make');
  await teacher.waitForFunction(() => !document.getElementById('teach-copy-row').hidden, { timeout: 20000 });
  const url = await teacher.$eval('#teach-link', (e) => e.value);
  await teacher.closeContext();

  const student = await freshPage(shared, url);
  await student.click('#exercise-grade');
  await student.waitForFunction(finished('exercise-result'));
  assert.match(await student.$eval('#exercise-result', (e) => e.textContent), /^Shortest counterexample over "ab" up to length 6: "a"/);
  assert.deepEqual(await staleness(student, 'exercise-stale', 'exercise-result'), current);
  const start = await student.evaluate(() => window.ctrsimPage.text());
  await setMachine(student, await example('anbn'));
  assert.deepEqual(await staleness(student, 'exercise-stale', 'exercise-result'), stale('the machine', 'Check my machine'));
  await setMachine(student, start);
  assert.deepEqual(await staleness(student, 'exercise-stale', 'exercise-result'), current);
  await setMachine(student, await example('anbn'));
  await student.click('#exercise-grade');
  await student.waitForFunction(finished('exercise-result'));
  assert.equal(await student.$eval('#exercise-result', (e) => e.textContent), 'Right on all 127 strings over "ab" up to length 6.');
  assert.deepEqual(await staleness(student, 'exercise-stale', 'exercise-result'), current);
  assert.deepEqual(await student.problems(), []);
  await student.closeContext();
});

test('a run is forgotten when the machine changes and made again for the new one', async () => {
  const page = await freshPage(shared);
  await chooseExample(page, 'anbn');
  await typeInput(page, 'abab');
  await page.click('#end');
  await settled(page);
  assert.match(await page.$eval('#verdict', (e) => e.textContent), /^REJECT/);
  await setMachine(page, await example('equal_ab'));
  const shown = await page.evaluate(() => ({
    verdict: document.getElementById('verdict').textContent,
    trace: document.getElementById('trace').textContent,
    step: document.getElementById('cfg-step').textContent,
    stale: !document.getElementById('run-stale').hidden,
  }));
  assert.deepEqual(shown, { verdict: '', trace: '', step: '0', stale: false });
  assert.equal((await page.evaluate(() => window.ctrsimPage.status())).steps, null);
  await page.click('#end');
  await settled(page);
  assert.equal(await page.$eval('#verdict', (e) => e.textContent), 'ACCEPT');
  // A text that does not load: the run panel says that nothing runs.
  await setMachine(page, '(#, a\n');
  assert.equal(await page.$eval('#verdict', (e) => e.textContent), '');
  assert.equal(await page.$eval('#run-stale', (e) => (e.hidden ? '' : e.textContent)),
    'The text in the editor does not load: nothing runs until the error on line 1 is fixed.');
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});
