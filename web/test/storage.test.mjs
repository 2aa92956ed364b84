// The built folder opened from file:// (its workers then start from code kept
// in a script), and the last machine kept in local storage: saved at once
// when the page is hidden or left, and refused in words when the page did
// not write it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  usePage, openPage, reloaded, settled, traceText, typeInput, webDir, editorEnd,
} from './support.mjs';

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


const work = (page) => page.evaluate(() => ({
  description: window.ctrsimPage.text(),
  input: document.getElementById('input').value,
  tests: document.getElementById('tests-text').value,
}));

test('the machine, input and tests typed just before a reload or a closed tab come back', async () => {
  const context = await shared.browser.createBrowserContext();
  const first = await openPage(context, shared.server.url);
  await editorEnd(first);
  await first.keyboard.type('(#b, c, *, *) -> (#b, =, =)');
  await typeInput(first, 'abc');
  await first.type('#tests-text', 'accept abc');
  const typed = await work(first);
  // At once after the last keystroke, sooner than the save that follows typing.
  await reloaded(first);
  assert.deepEqual(await work(first), typed);
  // A keystroke in the editor, then the tab closed at once.
  await editorEnd(first);
  await first.keyboard.type('\n// more');
  const more = await work(first);
  await first.close({ runBeforeUnload: true });
  const second = await openPage(context, shared.server.url);
  assert.deepEqual(await work(second), more);
  assert.deepEqual(await second.problems(), []);
  await context.close();
});

test('the work is saved the moment the page is hidden or left', async () => {
  for (const event of ['beforeunload', 'pagehide', 'visibilitychange']) {
    const context = await shared.browser.createBrowserContext();
    const page = await openPage(context, shared.server.url);
    // An edit and the event in one go: the save after typing cannot come first.
    const saved = await page.evaluate((name) => {
      const input = document.getElementById('input');
      input.value = `typed before ${name}`;
      input.dispatchEvent(new Event('input'));
      const before = localStorage.getItem('ctrsim.last');
      if (name === 'visibilitychange') {
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      } else if (name === 'pagehide') {
        window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));
      } else {
        window.dispatchEvent(new Event(name));
      }
      return { before, after: JSON.parse(localStorage.getItem('ctrsim.last') ?? 'null')?.input };
    }, event);
    assert.deepEqual(saved, { before: null, after: `typed before ${event}` }, event);
    await context.close();
  }
});

test('what the browser kept, when the page did not write it, gets one message and the first example', async () => {
  const bad = ['not json', 'null', '"a string"', '[1, 2]', '{"input": "ab"}', '{"description": 5}',
    '{"description": "(#, a, *, *) -> (#, =, =)\\n", "tests": ["accept a"]}'];
  for (const value of bad) {
    const context = await shared.browser.createBrowserContext();
    const page = await openPage(context, shared.server.url);
    await page.evaluate((v) => localStorage.setItem('ctrsim.last', v), value);
    await reloaded(page);
    assert.equal(await page.$eval('#notice', (e) => (e.hidden ? '' : e.textContent)),
      'What this browser kept of your last machine cannot be read: the page did not write it. The page opened the ' +
      'first example instead.', value);
    assert.match(await page.evaluate(() => window.ctrsimPage.text()), /^\/\/ a\^n b\^n/, value);
    assert.deepEqual(await page.problems(), [], value);
    await context.close();
  }
  // The student's own machine kept by an example's choice, unreadable.
  const context = await shared.browser.createBrowserContext();
  const page = await openPage(context, shared.server.url);
  await page.evaluate(() => localStorage.setItem('ctrsim.yours', '{"description": 7}'));
  await reloaded(page);
  await page.select('#examples', 'mine');
  assert.equal(await page.$eval('#notice', (e) => (e.hidden ? '' : e.textContent)),
    'What this browser kept of your machine cannot be read: the page did not write it.');
  await context.close();
});
