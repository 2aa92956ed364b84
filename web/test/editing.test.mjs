// Typing a mistake into the machine shows the diagnostic at its line, and
// fixing it clears it; the drawing follows the valid edits.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { usePage, editorEnd } from './support.mjs';

const shared = usePage();

const diagnostics = () => shared.page.evaluate(() => window.ctrsimPage.diagnostics());
const underlined = () => shared.page.evaluate(() => {
  const root = document.getElementById('editor').shadowRoot;
  const lines = [...root.querySelectorAll('.cm-line')];
  return [...root.querySelectorAll('.cm-lintRange-error')].map((range) => ({
    line: lines.findIndex((line) => line.contains(range)) + 1,
    text: range.textContent,
  }));
});
const stateNames = () => shared.page.$$eval('#diagram g.node text', (texts) => texts.map((t) => t.textContent));

async function waitFor(check, what) {
  const until = Date.now() + 10000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

test('a mistake is underlined at its line, and the fix clears it', async () => {
  const { page } = shared;
  await waitFor(async () => (await stateNames()).length > 0, 'the first drawing');
  assert.deepEqual(await diagnostics(), []);
  // The description ends with a newline: the editor's last line is empty.
  const line = (await page.evaluate(() => window.ctrsimPage.text())).split('\n').length;

  // A new last line with its ")" forgotten after the conditions.
  await editorEnd(page);
  await page.keyboard.type('(#b, c, >, = -> (#c, -, =)\n');
  // The underlines of a text typed halfway may show first: wait for the
  // whole line's.
  const found = await waitFor(async () => {
    const d = await diagnostics();
    return d.length > 0 && d.some((x) => /expected '\)'/.test(x.message)) && d;
  }, 'the diagnostic');
  assert.equal(found.length, 1);
  assert.equal(found[0].severity, 'error');
  assert.equal(found[0].line, line);
  assert.match(found[0].message, /expected '\)'/);
  // The underline is on the token where the ")" is missing.
  const ranges = await underlined();
  assert.ok(ranges.length >= 1 && ranges.every((r) => r.line === line), JSON.stringify(ranges));
  assert.equal(ranges.map((r) => r.text).join(''), '->');
  assert.match(await page.$eval('#load-status', (e) => e.textContent), /Parse error|expected/i);

  // Put the ")" where it belongs: before " ->".
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('End');
  for (let i = 0; i < ' -> (#c, -, =)'.length; ++i) await page.keyboard.press('ArrowLeft');
  await page.keyboard.type(')');
  await waitFor(async () => (await diagnostics()).length === 0, 'the diagnostic to clear');
  assert.deepEqual(await underlined(), []);
  // The valid machine is drawn again, with its new state.
  await waitFor(async () => (await stateNames()).includes('#c'), 'the new state in the drawing');
  assert.match(await page.$eval('#load-status', (e) => e.textContent), /3 states, 4 transitions/);
  assert.deepEqual(await page.problems(), []);
});
