// Every example, every string of its input file: the trace the page shows
// after "To the end" is ctrsim's output for that string, byte for byte
// (ctrsim adds one empty line at the end of its input).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import {
  usePage, chooseExample, settled, typeInput, traceText, nativeCtrsim, runCtrsim, examplesDir,
} from './support.mjs';

const shared = usePage();

const names = (await readdir(examplesDir)).filter((n) => n.endsWith('.ctr')).map((n) => n.slice(0, -4)).sort();

test('the examples menu holds every example', async () => {
  const { page } = shared;
  const offered = await page.$$eval('#examples option', (options) => options.map((o) => o.textContent));
  for (const name of names) assert.ok(offered.some((title) => title.startsWith(`${name}:`) || title === name), name);
});

for (const name of names) {
  test(`${name}: the page's trace of every string is ctrsim's`, async () => {
    const { page } = shared;
    const ctrsim = await nativeCtrsim();
    const description = path.join(examplesDir, `${name}.ctr`);
    const strings = (await readFile(path.join(examplesDir, `${name}.txt`), 'utf8')).split('\n').slice(0, -1);
    assert.ok(strings.length > 0);
    await chooseExample(page, name);
    // The editor now holds the example, byte for byte.
    const shown = await page.evaluate(() => window.ctrsimPage.text());
    assert.equal(shown, await readFile(description, 'utf8'));
    for (const string of strings) {
      await typeInput(page, string);
      await page.click('#end');
      const status = await settled(page);
      const verdict = await page.$eval('#verdict', (e) => e.textContent);
      assert.equal(status.at, status.steps, `${name} "${string}": at the end, verdict "${verdict}"`);
      const expected = runCtrsim(ctrsim, description, `${string}\n`);
      assert.equal(expected.status, 0);
      const trace = Buffer.from(await traceText(page), 'utf8');
      assert.equal(Buffer.compare(Buffer.concat([trace, Buffer.from('\n')]), expected.stdout), 0,
        `${name} "${string}":\npage:\n${trace}\nctrsim:\n${expected.stdout}`);
      assert.ok(verdict.startsWith(expected.stdout.includes('----ACCEPT') ? 'ACCEPT' : 'REJECT'), verdict);
    }
    assert.deepEqual(await page.problems(), []);
  });
}
