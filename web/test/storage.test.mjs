// The built folder opened from file:// (its workers then start from code kept
// in a script), and the last machine kept in local storage.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { usePage, openPage, settled, traceText, typeInput, webDir, editorEnd } from './support.mjs';

const shared = usePage({ open: false });

test('the page works from file://', async () => {
  const page = await openPage(shared.browser, pathToFileURL(path.join(webDir, 'index.html')).href);
  await page.waitForFunction(() => Number(document.getElementById('diagram').dataset.drawn ?? 0) > 0, { timeout: 20000 });
  await typeInput(page, 'aabb');
  await page.click('#end');
  const status = await settled(page);
  assert.equal(status.outcome, 'ACCEPT');
  assert.equal((await traceText(page)).split('\n').length, 7);
  assert.deepEqual(await page.problems(), []);
  await page.close();
});

test('the last machine, input and tests come back in a new page', async () => {
  const context = await shared.browser.createBrowserContext();
  const first = await openPage(context, shared.server.url);
  await editorEnd(first);
  await first.keyboard.type('(#b, c, *, *) -> (#b, =, =)\n');
  await typeInput(first, 'abc');
  await first.type('#tests-text', 'accept abc');
  const kept = await first.evaluate(() => window.ctrsimPage.text());
  await new Promise((resolve) => setTimeout(resolve, 600)); // kept 300 ms after the last edit
  await first.close();

  const second = await openPage(context, shared.server.url);
  assert.equal(await second.evaluate(() => window.ctrsimPage.text()), kept);
  assert.equal(await second.$eval('#input', (e) => e.value), 'abc');
  assert.equal(await second.$eval('#tests-text', (e) => e.value), 'accept abc');
  assert.deepEqual(await second.problems(), []);
  await context.close();
});
