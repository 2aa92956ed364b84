// The page as a student meets it: a text without a final newline is a
// machine; messages in words under the editor, where a click puts the
// cursor; a drawing that is not the text says so; "ε" gets its hint; an
// example never takes the student's machine away; the first configuration
// before any step; a long line in ctrsim's pieces; labels big enough to read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  usePage, freshPage, reloaded, settled, traceText, typeInput, chooseExample, editorEnd, quiet, nativeCtrsim, runCtrsim,
} from './support.mjs';

const shared = usePage({ open: false });


// Replaces the machine's text by typing it, as a student would.
async function typeMachine(page, text) {
  await editorEnd(page);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
  await quiet(page);
}

const listed = (page) => page.$$eval('#problems li', (items) => items.map((i) => [i.className, i.textContent]));
const text = (page, id) => page.$eval(`#${id}`, (e) => e.textContent);
const shown = (page, id) => page.$eval(`#${id}`, (e) => !e.hidden && e.getClientRects().length > 0);

async function ctrsimOn(description, stdin) {
  const dir = await mkdtemp(path.join(tmpdir(), 'ctrsim-student-'));
  await writeFile(path.join(dir, 'm.ctr'), description);
  const result = runCtrsim(await nativeCtrsim(), path.join(dir, 'm.ctr'), stdin);
  await rm(dir, { recursive: true });
  return result;
}

test('a machine typed without a final newline loads and runs as ctrsim runs it with one', async () => {
  const page = await freshPage(shared);
  const typed = '(#, a, *, *) -> (#, +, =)\n(#, b, >, *) -> (#b, -, =)\n(#b, b, >, *) -> (#b, -, =)';
  await typeMachine(page, typed);
  assert.equal(await page.evaluate(() => window.ctrsimPage.text()), typed);
  assert.equal(await text(page, 'load-status'), '2 states, 3 transitions');
  assert.deepEqual(await listed(page), [['none', 'No problems found.']]);
  await typeInput(page, 'aabb');
  await page.click('#end');
  await settled(page);
  const expected = await ctrsimOn(`${typed}\n`, 'aabb\n');
  assert.equal(`${await traceText(page)}\n`, expected.stdout.toString('utf8'));
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

test('a broken line: its message in words in the list and the status line, the drawing and the run marked', async () => {
  const page = await freshPage(shared);
  await chooseExample(page, 'anbn');
  const before = await page.$$eval('#diagram g.node text', (t) => t.map((x) => x.textContent));
  await editorEnd(page);
  await page.keyboard.type('(#b, c, >, = -> (#c, -, =)\n');
  await page.waitForFunction(() => document.getElementById('load-status').className.includes('bad'));
  const message = "expected ')' after the condition on c2, found '->'";
  assert.equal(await text(page, 'load-status'), `Line 8: ${message}`);
  assert.deepEqual(await listed(page), [['error', `Line 8: error: ${message}`]]);
  // ctrsim's own message is there as a detail.
  assert.equal(await text(page, 'load-raw'), 'Parse error: line 8, 4, "->"\n');
  assert.equal(await page.$eval('#load-detail', (e) => e.hidden), false);
  // The drawing is the last machine that loaded, and says so; so does the run panel.
  assert.equal(await page.$eval('#diagram', (e) => e.classList.contains('stale')), true);
  assert.ok(await shown(page, 'diagram-stale'));
  assert.match(await text(page, 'diagram-stale'), /last machine that loaded\. Fix the error on line 8/);
  assert.deepEqual(await page.$$eval('#diagram g.node text', (t) => t.map((x) => x.textContent)), before);
  assert.ok(await shown(page, 'run-stale'));
  assert.match(await text(page, 'run-stale'), /does not load: nothing runs until the error on line 8 is fixed/);

  // The list is reached by the keyboard and puts the cursor on the mistake.
  await page.focus('#problems button');
  await page.keyboard.press('Enter');
  assert.deepEqual(await page.evaluate(() => window.ctrsimPage.cursor()), { line: 8, column: 14 });
  assert.equal(await page.evaluate(() => document.activeElement.id), 'editor');
  assert.equal(await page.$eval('#problems', (e) => e.getAttribute('aria-live')), 'polite');

  // Mended, everything is current again.
  await page.keyboard.type(') ');
  await page.waitForFunction(() => !document.getElementById('load-status').className.includes('bad'));
  await quiet(page);
  assert.equal(await page.$eval('#diagram', (e) => e.classList.contains('stale')), false);
  assert.equal(await shown(page, 'diagram-stale'), false);
  assert.equal(await shown(page, 'run-stale'), false);
  assert.equal(await text(page, 'load-status'), '3 states, 4 transitions');
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

test('a symbol written ε, eps or epsilon is answered with how to read nothing', async () => {
  const page = await freshPage(shared);
  for (const symbol of ['ε', 'eps', 'epsilon']) {
    await typeMachine(page, `(#, a, *, *) -> (#, +, =)\n(#, ${symbol}, >, *) -> (#, -, =)\n`);
    assert.deepEqual(await listed(page), [['error', 'Line 2: error: to read nothing, leave the symbol empty: (#q, , =, >)']]);
    assert.equal(await text(page, 'load-status'), 'Line 2: to read nothing, leave the symbol empty: (#q, , =, >)');
  }
  // Cautions and notes are counted apart, each with its noun.
  await typeMachine(page, '(#, a, *, *) -> (#, -, =)\n(#, , >, *) -> (#, -, =)\n');
  assert.equal(await text(page, 'load-status'), '1 state, 2 transitions, 1 caution, 1 note');
  // The legend under the diagram says what ε means.
  assert.match(await text(page, 'legend'), /ε: it reads nothing/);
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

const yourWork = (page) => page.evaluate(() => ({
  description: window.ctrsimPage.text(),
  input: document.getElementById('input').value,
  tests: document.getElementById('tests-text').value,
}));

test('choosing an example keeps the student\'s machine, input and tests, one undo away and under "your machine"', async () => {
  const page = await freshPage(shared);
  const mine = { description: '// mine\n(#, a, *, *) -> (#q, +, =)\n', input: 'aaa', tests: 'accept a\nreject b' };
  await typeMachine(page, mine.description);
  await typeInput(page, mine.input);
  await page.type('#tests-text', mine.tests);
  assert.equal(await page.$eval('#examples', (e) => e.selectedOptions[0].textContent), 'your machine');
  await chooseExample(page, 'even_a');
  const example = await yourWork(page);
  assert.match(example.description, /^\/\/ /);
  assert.notEqual(example.description, mine.description);
  assert.equal(example.tests, '');
  assert.equal(await text(page, 'notice'), 'Your machine, its input and its tests are kept: "your machine" in the ' +
    'Example menu, or Ctrl+Z in the editor, brings all three back.');
  // Back by the menu, even with the example's input changed meanwhile...
  await typeInput(page, 'aa');
  await page.select('#examples', 'mine');
  await quiet(page);
  assert.deepEqual(await yourWork(page), mine);
  // ... and by one undo.
  await chooseExample(page, 'anbn');
  assert.equal(await page.$eval('#tests-text', (e) => e.value), '');
  await editorEnd(page);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyZ');
  await page.keyboard.up('Control');
  await quiet(page);
  assert.deepEqual(await yourWork(page), mine);
  assert.equal(await page.$eval('#examples', (e) => e.value), 'mine');
  // And after a reload, from what the browser kept.
  await chooseExample(page, 'even_a');
  await reloaded(page);
  await page.select('#examples', 'mine');
  await quiet(page);
  assert.deepEqual(await yourWork(page), mine);
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

test('before any step the first configuration is shown, the start state marked', async () => {
  const page = await freshPage(shared);
  await chooseExample(page, 'anbn');
  await typeInput(page, 'aabb');
  await quiet(page);
  const fields = await page.evaluate(() => Object.fromEntries(['step', 'state', 'c1', 'c2', 'unread', 'line']
    .map((f) => [f, document.getElementById(`cfg-${f}`).textContent])));
  assert.deepEqual(fields, { step: '0', state: '# (start)', c1: '0', c2: '0', unread: 'aabb', line: 'none yet' });
  assert.deepEqual(await page.$$eval('#diagram g.node.current text', (t) => t.map((x) => x.textContent)), ['#']);
  assert.equal((await page.evaluate(() => window.ctrsimPage.status())).steps, null, 'nothing ran');
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

test('a line over 128 bytes runs in ctrsim\'s pieces, and the page says so', async () => {
  const page = await freshPage(shared);
  const description = '(#, a, *, *) -> (#, +, =)\n(#, b, >, *) -> (#, -, =)\n';
  await typeMachine(page, description);
  const line = `${'a'.repeat(100)}${'b'.repeat(100)}`;
  await page.$eval('#input', (e, v) => {
    e.value = v;
    e.dispatchEvent(new Event('input'));
  }, line);
  assert.equal(await page.$eval('#input', (e) => e.value), line);
  assert.ok(await shown(page, 'pieces'));
  assert.equal(await text(page, 'pieces-text'), 'ctrsim reads each line in pieces of 128 bytes and runs each piece as ' +
    'a string of its own: this line of 200 bytes is 2 strings for it (1 of 128 bytes, then 72 bytes).');
  const native = (await ctrsimOn(description, `${line}\n`)).stdout.toString('utf8').split(/(?<=----(?:ACCEPT|REJECT)\n)/).filter((s) => s.trim() !== '');
  assert.equal(native.length, 2);
  for (const piece of [0, 1]) {
    await page.select('#piece', String(piece));
    await page.click('#end');
    await settled(page);
    assert.equal(await traceText(page), native[piece]);
  }
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

test('labels are 12 px at least at the default zoom, and the zoom buttons work', async () => {
  for (const width of [1280, 360]) {
    const page = await freshPage(shared, undefined, { width, height: 900 });
    await chooseExample(page, 'doubling');
    const sizes = () => page.$$eval('#diagram g.edge text', (texts) => texts.map((t) => t.getBoundingClientRect().height));
    const smallest = Math.min(...(await sizes()));
    assert.ok(smallest >= 12, `${width} px: labels ${smallest} px high`);
    await page.click('#zoom-in');
    assert.ok(Math.min(...(await sizes())) > smallest);
    await page.click('#zoom-fit');
    const box = await page.$eval('#diagram', (d) => {
      const svg = d.querySelector('svg').getBoundingClientRect();
      return { fits: svg.width <= d.clientWidth && svg.height <= d.clientHeight };
    });
    assert.ok(box.fits);
    // No field of the run panel is cut at this width, even at a long run;
    // at the default zoom the drawing follows the current state.
    for (let i = 0; i < 4; ++i) await page.click('#zoom-in');
    await page.$eval('#diagram', (d) => { d.scrollLeft = 0; d.scrollTop = 0; });
    await setBoundAndRun(page);
    const inSight = await page.$eval('#diagram', (d) => {
      const box = d.getBoundingClientRect();
      const node = d.querySelector('g.node.current').getBoundingClientRect();
      return node.left >= box.left && node.right <= box.right && node.top >= box.top && node.bottom <= box.bottom;
    });
    assert.ok(inSight, `${width} px: the current state is out of sight`);
    const clipped = await page.$$eval('.config dd, .controls > *, #load-status', (items) =>
      items.filter((e) => e.scrollWidth > e.clientWidth + 1).map((e) => e.id || e.className));
    assert.deepEqual(clipped, [], `${width} px`);
    assert.deepEqual(await page.problems(), []);
    await page.closeContext();
  }
});

async function setBoundAndRun(page) {
  await typeInput(page, 'a'.repeat(18));
  await page.$eval('#bound', (e) => {
    e.value = '100000000';
    e.dispatchEvent(new Event('change'));
  });
  await page.click('#end');
  await settled(page);
}

test('labels of edges side by side stay apart, in every example', async () => {
  const page = await freshPage(shared, undefined, { width: 1280, height: 900 });
  const names = await page.$$eval('#examples option', (options) => options.slice(1).map((o) => o.textContent.split(':')[0]));
  assert.ok(names.length >= 8);
  for (const name of names) {
    await chooseExample(page, name);
    // Half a letter's width (6 px) at least between the labels of two
    // edges on the same line; the rows of one label stand under each other.
    const close = await page.$$eval('#diagram g.edge', (edges) => {
      const boxes = edges.flatMap((edge, k) => [...edge.querySelectorAll('text')].map((t) => [k, t.textContent, t.getBoundingClientRect()]));
      const found = [];
      for (let i = 0; i < boxes.length; ++i) {
        for (let j = i + 1; j < boxes.length; ++j) {
          const [e, a, p] = boxes[i];
          const [f, b, q] = boxes[j];
          if (e !== f && p.left < q.right + 6 && q.left < p.right + 6 && p.top < q.bottom && q.top < p.bottom) found.push(`${a} | ${b}`);
        }
      }
      return found;
    });
    assert.deepEqual(close, [], name);
  }
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});
