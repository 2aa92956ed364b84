// What a person sees and does: a run in progress marks the current state,
// the transition just taken and the line that fired (the screenshot of the
// README); the keyboard alone drives a run; the page fits 360 px; the dark
// theme follows the system; the focus ring shows wherever Tab lands.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import {
  usePage, openPage, settled, typeInput, chooseExample, launch, inFirefox, screenshotFolder,
} from './support.mjs';

const shared = usePage({ open: false });
// CTRSIM_SCREENSHOTS=docs writes the README's pictures into docs/.
const others = screenshotFolder(false);
const shots = screenshotFolder(true);

const marks = (page) => page.evaluate(() => {
  const diagram = document.getElementById('diagram');
  const editor = document.getElementById('editor').shadowRoot;
  const fired = editor.querySelector('.cm-fired');
  return {
    current: [...diagram.querySelectorAll('g.node.current text')].map((t) => t.textContent),
    taken: [...diagram.querySelectorAll('g.edge text.taken')].map((t) => t.textContent),
    fired: fired ? fired.textContent : null,
    unread: document.getElementById('cfg-unread').textContent,
    c1: document.getElementById('cfg-c1').textContent,
    c2: document.getElementById('cfg-c2').textContent,
  };
});

test('a run in progress marks the state, the transition and its line', async () => {
  const page = await openPage(shared.browser, shared.server.url, { width: 1280, height: 1000 });
  await chooseExample(page, 'anb2n');
  await page.waitForFunction(() => Number(document.getElementById('diagram').dataset.drawn ?? 0) > 0);
  await typeInput(page, 'aabbbb');
  // Graded lines too, for the picture.
  await page.type('#tests-text', 'accept aabbbb\naccept abb\nreject ab\naccept aabb');
  await page.click('#grade');
  await page.waitForFunction(() => document.getElementById('grade-summary').textContent === '3 passed, 1 failed');
  for (let i = 0; i < 3; ++i) await page.click('#step');
  const status = await settled(page);
  assert.equal(status.at, 3);
  // Two steps read a, a; at the first b the third moves one unit of c1:
  // # --ε, >, * / -, +--> #d.
  assert.deepEqual(await marks(page), {
    current: ['#d'],
    taken: ['ε, >, * / -, +'],
    fired: '(#, , >, *) -> (#d, -, +)      // move one unit ...',
    unread: 'bbbb',
    c1: '1',
    c2: '1',
  });
  const trace = await page.$eval('#trace', (e) => e.textContent);
  assert.equal(trace, [
    '               #,               aabbbb,   0,   0',
    '               #,                abbbb,   1,   0',
    '               #,                 bbbb,   2,   0',
    '              #d,                 bbbb,   1,   1',
    '',
  ].join('\n'));
  await mkdir(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, inFirefox ? 'playground-firefox.png' : 'playground.png') });
  assert.deepEqual(await page.problems(), []);
  await page.close();
});

test('the keyboard alone runs a string', async () => {
  const page = await openPage(shared.browser, shared.server.url);
  await chooseExample(page, 'anbn');
  await typeInput(page, 'ab');
  // From the input box, Tab reaches the controls in order.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'back');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'step');
  await page.keyboard.press('Enter');
  assert.equal((await settled(page)).at, 1);
  await page.keyboard.down('Alt');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.up('Alt');
  assert.equal((await settled(page)).at, 1);
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyE');
  await page.keyboard.up('Alt');
  const status = await settled(page);
  assert.equal(status.at, status.steps);
  assert.match(await page.$eval('#verdict', (e) => e.textContent), /^ACCEPT/);
  assert.deepEqual(await page.problems(), []);
  await page.close();
});

// A page that prefers `scheme`: in Chromium by emulation, in Firefox
// (which has no per-page emulation over BiDi) in a browser started dark.
async function pageIn(scheme, options) {
  if (!inFirefox) {
    const page = await openPage(shared.browser, shared.server.url, options);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    return { page, close: () => page.close() };
  }
  if (scheme === 'light') {
    const page = await openPage(shared.browser, shared.server.url, options);
    return { page, close: () => page.close() };
  }
  const browser = await launch({ dark: true });
  const page = await openPage(browser, shared.server.url, options);
  return { page, close: () => browser.close() };
}

test('at 360 and 1280 px, light and dark: no sideways scrolling, the colours follow the system', async () => {
  for (const width of [360, 1280]) {
    for (const scheme of ['dark', 'light']) {
      const { page, close } = await pageIn(scheme, { width, height: 800 });
      await page.waitForFunction(() => Number(document.getElementById('diagram').dataset.drawn ?? 0) > 0);
      await page.click('#end');
      await settled(page);
      const widths = await page.evaluate(() => ({ page: document.documentElement.scrollWidth, view: window.innerWidth }));
      assert.ok(widths.page <= widths.view, JSON.stringify(widths));
      const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
      const sum = background.match(/\d+/g).slice(0, 3).map(Number).reduce((a, v) => a + v);
      assert.ok(scheme === 'dark' ? sum < 150 : sum > 600, `${scheme}: ${background}`);
      // The whole page at once: the window made as tall as the page, and two
      // frames painted, since a full-page capture may skip the scrolled boxes.
      const height = await page.evaluate(() => document.documentElement.scrollHeight);
      await page.setViewport({ width, height });
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      assert.match(await page.$eval('#trace', (t) => t.textContent), /----ACCEPT\n$/);
      const name = `playground-${width === 360 ? '360' : '1280'}-${scheme}${inFirefox ? '-firefox' : ''}.png`;
      const docs = name === 'playground-360-dark.png';
      await mkdir(docs ? shots : others, { recursive: true });
      await page.screenshot({ path: path.join(docs ? shots : others, name) });
      assert.deepEqual(await page.problems(), []);
      await close();
    }
  }
});

// Whether what has the focus is ringed: the element, or for an editor the
// editor inside its shadow root.
const ringed = () => {
  const e = document.activeElement;
  const outlined = (x) => {
    const style = getComputedStyle(x);
    return style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2;
  };
  const inner = e.shadowRoot?.querySelector('.cm-editor');
  return e === document.body || outlined(e) || (inner !== undefined && inner !== null && outlined(inner));
};

test('every control Tab reaches shows its focus ring, also after Tab wraps past the end of the page', async () => {
  const page = await openPage(shared.browser, shared.server.url);
  const visits = new Map();
  let wrapped = 0;
  for (let i = 0; wrapped < 2 && i < 200; ++i) {
    await page.keyboard.press('Tab');
    const id = await page.evaluate(() => document.activeElement.id || document.activeElement.localName);
    if (id === 'body') {
      ++wrapped;
      continue;
    }
    visits.set(id, (visits.get(id) ?? 0) + 1);
    // The editor draws its ring once it has seen its focus: wait for it.
    await page.waitForFunction(ringed, { timeout: 5000, polling: 20 }).catch(() => {
      assert.fail(`no focus ring on ${id}, visit ${visits.get(id)}${wrapped ? ', after Tab wrapped' : ''}`);
    });
  }
  assert.equal(wrapped, 2);
  // Every control was reached again after the wrap.
  for (const id of ['examples', 'share', 'editor', 'input', 'step', 'grade', 'compare', 'teach-make']) {
    assert.ok(visits.get(id) >= 2, `${id}: ${visits.get(id)}`);
  }
  assert.deepEqual(await page.problems(), []);
  await page.close();
});
