// Comparisons in a worker of their own: a machine that never halts is
// compared quickly, a long comparison can be cancelled and never stops
// stepping. A teacher's exercise link holds the reference's outcomes and not
// the reference, is refused when the machine to start from already passes,
// and says what it reveals and leaves undecided; the student's page checks
// against them from the top, beside the statement, with no examples offered.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { inflateRawSync } from 'node:zlib';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { mkdir } from 'node:fs/promises';
import {
  usePage, openPage, freshPage, reloaded, settled, chooseExample, typeInput, quiet, examplesDir, setControl,
  screenshotFolder, inFirefox,
} from './support.mjs';

const shared = usePage({ open: false });


// Reads its input, then doubles c1 for ever: no halt, and no loop proof.
const NEVER_HALTS = '(#, a, *, *) -> (#, =, =)\n(#, b, *, *) -> (#, =, =)\n(#, , =, *) -> (#d, +, =)\n' +
  '(#d, , >, *) -> (#d2, -, +)\n(#d2, , *, *) -> (#d, =, +)\n(#d, , =, *) -> (#back, =, =)\n' +
  '(#back, , *, >) -> (#back, +, -)\n(#back, , *, =) -> (#d, =, =)\n';

const finished = (id) => `!/^(Comparing…|Checking |Grading…|$)/.test(document.getElementById('${id}').textContent)`;

test('a machine that never halts is compared to the end; a long comparison is cancelled while stepping goes on', async () => {
  const page = await freshPage(shared);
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
  const page = await freshPage(shared);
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
  const teacher = await freshPage(shared);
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

  const student = await freshPage(shared, url);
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
  const page = await freshPage(shared);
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

// Accepts what starts with a (and the empty string); on a string that starts
// with b, doubles c1 for ever: undecided within any step bound.
const SOMETIMES = '(#, a, *, *) -> (#a, =, =)\n(#a, a, *, *) -> (#a, =, =)\n(#a, b, *, *) -> (#a, =, =)\n' +
  '(#, b, *, *) -> (#r, =, =)\n(#r, a, *, *) -> (#r, =, =)\n(#r, b, *, *) -> (#r, =, =)\n(#r, , =, *) -> (#d, +, =)\n' +
  '(#d, , >, *) -> (#d2, -, +)\n(#d2, , *, *) -> (#d, =, +)\n(#d, , =, *) -> (#back, =, =)\n' +
  '(#back, , *, >) -> (#back, +, -)\n(#back, , *, =) -> (#d, =, =)\n';

async function makeLink(page) {
  // Until the new text is analysed and drawn, the panels above may still
  // grow and move the button.
  await quiet(page);
  await page.$eval('#teach-result', (e) => { e.textContent = ''; });
  await page.click('#teach-make');
  await page.waitForFunction(() => !/^(Making the table…|)$/.test(document.getElementById('teach-result').textContent),
    { timeout: 30000 });
  return {
    result: await page.$eval('#teach-result', (e) => e.textContent),
    url: await page.$eval('#teach-copy-row', (row) => (row.hidden ? null : document.getElementById('teach-link').value)),
  };
}

test('an exercise link is refused when its starting machine passes; the teacher is told what it reveals and leaves undecided', async () => {
  const teacher = await freshPage(shared);
  await teacher.evaluate((text) => window.ctrsimPage.setReferenceText(text), SOMETIMES);
  await teacher.$eval('#teach-length', (e) => { e.value = '6'; });
  await setControl(teacher, 'bound', 10000, 'change');
  // The reference itself as the machine to start from.
  await teacher.evaluate((text) => window.ctrsimPage.setText(text), SOMETIMES);
  assert.deepEqual(await makeLink(teacher), {
    result: 'No link made: the machine in the editor, which students start from, is the reference itself, so the link ' +
      'would hand them the solution. Put the machine they start from in the editor (it may be empty).',
    url: null,
  });
  // Another text with the reference's outcomes on every string counted:
  // on those starting with b neither halts, so none of them is counted.
  const same = '// accepts a...\n(#, a, *, *) -> (#x, =, =)\n(#x, a, *, *) -> (#x, =, =)\n(#x, b, *, *) -> (#x, =, =)\n' +
    '(#, b, *, *) -> (#y, +, =)\n(#y, , *, *) -> (#y, +, =)\n';
  await teacher.evaluate((text) => window.ctrsimPage.setText(text), same);
  assert.deepEqual(await makeLink(teacher), {
    result: 'No link made: the machine in the editor, which students start from, already has the reference\'s outcome ' +
      'on every one of the 64 strings the check counts, so a student would pass without changing it. Put another ' +
      'machine to start from in the editor.',
    url: null,
  });
  // A starting machine that fails: the link, what it reveals, and the 63
  // strings (those that start with b) that the reference leaves undecided.
  await teacher.evaluate(() => window.ctrsimPage.setText('(#, b, *, *) -> (#, =, =)\n'));
  const { result, url } = await makeLink(teacher);
  assert.equal(result, `The link is ${url.length.toLocaleString('en')} characters long; it holds the statement, the ` +
    'machine in the editor, the tests and the reference\'s outcomes on 127 strings over "ab" up to length 6, and no ' +
    'reference machine. Whoever opens it can read the outcome of every one of these strings (accepted, rejected, ' +
    'looping or undecided), though not the reference\'s transitions. The reference reaches the step bound of 10,000 ' +
    'on 63 of them: the student\'s check leaves them out and says so ("63 strings that the exercise leaves undecided ' +
    'within 10,000 steps are not counted.").');
  const undecided = [...contents(url).table].reduce((n, byte) => n + [0, 2, 4, 6].filter((s) => ((byte >> s) & 3) === 3).length, 0);
  assert.equal(undecided, 63);
  await teacher.closeContext();

  // What the student sees of them.
  const student = await freshPage(shared, url);
  await student.evaluate((text) => window.ctrsimPage.setText(text), SOMETIMES);
  await quiet(student);
  await student.click('#exercise-grade');
  await student.waitForFunction(finished('exercise-result'), { timeout: 30000 });
  assert.equal(await student.$eval('#exercise-result', (e) => e.textContent), 'Right on all 64 strings over "ab" up to ' +
    'length 6. 63 strings that the exercise leaves undecided within 10,000 steps are not counted.');
  assert.deepEqual(await student.problems(), []);
  await student.closeContext();
});

// A student's exercise made by the page: a^n b^n from a machine that reads a's.
async function anbnExercise() {
  const teacher = await freshPage(shared);
  await teacher.evaluate((text) => window.ctrsimPage.setText(text), '// a^n b^n: your machine here\n(#, a, *, *) -> (#, =, =)\n');
  await teacher.evaluate(async (text) => window.ctrsimPage.setReferenceText(text), await readFile(path.join(examplesDir, 'anbn.ctr'), 'utf8'));
  await teacher.type('#tests-text', 'accept aabb\nreject aab');
  await teacher.type('#teach-statement', 'Write a machine that accepts a^n b^n, n ≥ 0, over the alphabet {a, b}: as many ' +
    'b\'s as a\'s, every a before every b.');
  await teacher.$eval('#teach-length', (e) => { e.value = '10'; });
  const { url } = await makeLink(teacher);
  await teacher.closeContext();
  return url;
}

test('the student\'s page: the check beside the statement at the top, no examples, Grade apart from Check', async () => {
  const url = await anbnExercise();
  for (const [width, height] of [[1280, 800], [360, 800]]) {
    const context = await shared.browser.createBrowserContext();
    const page = await openPage(context, url, { width, height });
    const seen = await page.evaluate(() => {
      const check = document.getElementById('exercise-grade');
      const box = check.getBoundingClientRect();
      const visible = (id) => { const e = document.getElementById(id); return e.getClientRects().length > 0; };
      return {
        inView: box.top >= 0 && box.bottom <= window.innerHeight && box.width > 0,
        besideStatement: check.closest('section')?.id,
        check: check.textContent,
        examples: visible('examples'),
        reference: visible('reference-part'),
        grade: document.getElementById('grade').textContent,
        hint: document.getElementById('grade-hint').textContent,
        scope: document.getElementById('exercise-scope').textContent,
      };
    });
    assert.deepEqual(seen, {
      inView: true,
      besideStatement: 'exercise',
      check: 'Check my machine',
      examples: false,
      reference: false,
      grade: 'Grade these lines',
      hint: 'Grade runs only the lines above, yours or the exercise\'s; "Check my machine" at the top checks it ' +
        'against the exercise.',
      scope: 'Checks your machine\'s outcome on each of the 2,047 strings over "ab" up to length 10 against the ' +
        'exercise\'s (step bound 1,000,000).',
    }, `${width} px`);
    const widths = await page.evaluate(() => ({ page: document.documentElement.scrollWidth, view: window.innerWidth }));
    assert.ok(widths.page <= widths.view, JSON.stringify(widths));
    // The README's pictures of an exercise as a student opens it.
    const folder = screenshotFolder(true);
    await mkdir(folder, { recursive: true });
    await page.screenshot({ path: path.join(folder, `exercise-${width}${inFirefox ? '-firefox' : ''}.png`) });
    assert.deepEqual(await page.problems(), []);
    await context.close();
  }
});

test('a student\'s machine, input and tests on an exercise come back after a reload', async () => {
  const url = await anbnExercise();
  const context = await shared.browser.createBrowserContext();
  const page = await openPage(context, url);
  const start = await page.evaluate(() => window.ctrsimPage.text());
  await page.evaluate((text) => window.ctrsimPage.setText(text), await readFile(path.join(examplesDir, 'anbn.ctr'), 'utf8'));
  await typeInput(page, 'aab');
  await page.$eval('#tests-text', (e) => {
    e.value += '\naccept ab';
    e.dispatchEvent(new Event('input'));
  });
  const work = () => page.evaluate(() => [window.ctrsimPage.text(), document.getElementById('input').value,
    document.getElementById('tests-text').value]);
  const before = await work();
  await reloaded(page);
  assert.deepEqual(await work(), before);
  assert.equal(await page.$eval('#notice', (e) => e.textContent),
    'Your last work on this exercise is back; Ctrl+Z in the editor gives the starting machine.');
  await page.evaluate(() => document.getElementById('editor').shadowRoot.querySelector('.cm-content').focus());
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyZ');
  await page.keyboard.up('Control');
  await quiet(page);
  assert.equal(await page.evaluate(() => window.ctrsimPage.text()), start);
  assert.deepEqual(await page.problems(), []);
  await context.close();
});
