// Share links: a link made by the page restores the machine, the input, the
// tests and the reference in a fresh page; a hostile link shows every byte
// as typed, runs no script and starts no run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateRawSync } from 'node:zlib';
import { writeFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  usePage, openPage, chooseExample, settled, traceText, typeInput, nativeCtrsim, runCtrsim,
} from './support.mjs';

const shared = usePage({ open: false });
// A page in a context of its own: no local storage from another test.
async function freshPage(url) {
  const context = await shared.browser.createBrowserContext();
  const page = await openPage(context, url);
  page.closeContext = () => context.close();
  return page;
}

const link = (fields) => `${shared.server.url}#m=${deflateRawSync(Buffer.from(JSON.stringify(fields))).toString('base64url')}`;

const shown = (page) => page.evaluate(() => ({
  description: window.ctrsimPage.text(),
  input: document.getElementById('input').value,
  tests: document.getElementById('tests-text').value,
  reference: window.ctrsimPage.referenceText(),
}));

const drawnLabels = (page) => page.$$eval('#diagram text', (texts) => texts.map((t) => t.textContent));

async function waitForDrawing(page) {
  await page.waitForFunction(() => Number(document.getElementById('diagram').dataset.drawn ?? 0) > 0, { timeout: 10000 });
}

test('a link made by the page restores everything in a fresh page', async () => {
  const page = await freshPage(shared.server.url);
  await chooseExample(page, 'even_a');
  await page.select('#reference-example', await page.$$eval('#reference-example option', (o) => o.find((x) => x.textContent.startsWith('anbn:')).value));
  await typeInput(page, 'aaaa');
  await page.type('#tests-text', 'accept aa\nreject aaa\naccept b');
  const before = await shown(page);
  await page.click('#share');
  await page.waitForFunction(() => location.hash.startsWith('#m='));
  const url = await page.evaluate(() => location.href);
  await page.closeContext();

  const opened = await freshPage(url);
  assert.deepEqual(await shown(opened), before);
  assert.equal((await opened.evaluate(() => window.ctrsimPage.status())).steps, null, 'nothing ran');
  await opened.click('#grade');
  await opened.waitForFunction(() => !/^(Grading…|$)/.test(document.getElementById('grade-summary').textContent));
  assert.equal(await opened.$eval('#grade-summary', (e) => e.textContent), '2 passed, 1 failed');
  assert.deepEqual(await opened.problems(), []);
  await opened.closeContext();
});

const hostile = {
  description:
    '// <script>window.__pwned = 1</script></svg><img src=x onerror="window.__pwned = 2"> & "\n' +
    '(#, <, *, *) -> (#s, +, =)   // </svg><script>window.__pwned = 3</script>\n' +
    '(#s, ", >, *) -> (#s, =, =)\n' +
    '(#s, &, >, *) -> (#amp, -, =)\n',
  input: '<""&</svg><script>window.__pwned = 4</script>',
  tests: 'accept <"&\nreject </svg><script>window.__pwned = 5</script>&amp;\n',
  reference: '// <script>window.__pwned = 6</script>\n(#, <, *, *) -> (#, =, =)\n',
  extra: '<script>window.__pwned = 7</script>',
};

test('a hostile link runs nothing and shows every byte as typed', async () => {
  const page = await freshPage(link(hostile));
  await waitForDrawing(page);
  const { extra, ...fields } = hostile;
  assert.deepEqual(await shown(page), fields);
  const labels = await drawnLabels(page);
  for (const label of ['#', '#s', '#amp', '<, *, * / +, =', '", >, * / =, =', '&, >, * / -, =']) {
    assert.ok(labels.includes(label), `${label} in ${JSON.stringify(labels)}`);
  }
  assert.equal((await page.evaluate(() => window.ctrsimPage.status())).steps, null, 'no run started');
  assert.equal(await traceText(page), '');
  const elements = await page.evaluate(() => ({
    scripts: [...document.querySelectorAll('script')].map((s) => s.getAttribute('src')),
    injected: document.querySelectorAll('img, iframe, object, embed, foreignObject').length,
    pwned: typeof window.__pwned,
  }));
  assert.deepEqual(elements, { scripts: ['app.js'], injected: 0, pwned: 'undefined' });

  // Run it: the trace holds the input's bytes as ctrsim prints them.
  await page.click('#end');
  await settled(page);
  const description = path.join(await mkdtemp(path.join(tmpdir(), 'ctrsim-hostile-')), 'm.ctr');
  await writeFile(description, hostile.description);
  const expected = runCtrsim(await nativeCtrsim(), description, `${hostile.input}\n`);
  await rm(path.dirname(description), { recursive: true });
  assert.equal(`${await traceText(page)}\n`, expected.stdout.toString('utf8'));
  await page.click('#grade');
  await page.waitForFunction(() => !/^(Grading…|$)/.test(document.getElementById('grade-summary').textContent));
  const results = await page.$$eval('#grade-results li', (items) => items.map((i) => i.textContent));
  assert.equal(results.length, 2);
  assert.ok(results[1].includes('</svg><script>window.__pwned = 5</script>&amp;'), results[1]);
  assert.equal(await page.evaluate(() => typeof window.__pwned), 'undefined');
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

test('a refused description shows ctrsim\'s message as text', async () => {
  const description = '(#a<b>, x, *, *) -> (#, =, =)\n';
  const page = await freshPage(link({ description, input: '', tests: '', reference: '' }));
  await page.waitForFunction(() => document.getElementById('load-raw').textContent !== '');
  const dir = await mkdtemp(path.join(tmpdir(), 'ctrsim-refused-'));
  await writeFile(path.join(dir, 'm.ctr'), description);
  const expected = runCtrsim(await nativeCtrsim(), path.join(dir, 'm.ctr'), '');
  await rm(dir, { recursive: true });
  assert.equal(expected.status, 1);
  assert.equal(await page.$eval('#load-raw', (e) => e.textContent), expected.stderr.toString('utf8'));
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

test('a link that cannot be read, or holds too much, is ignored with a notice', async () => {
  const bomb = `${shared.server.url}#m=${deflateRawSync(Buffer.alloc(8 << 20, 0x20)).toString('base64url')}`;
  for (const url of [`${shared.server.url}#m=%%%not-base64`, `${shared.server.url}#m=${Buffer.from('not deflate').toString('base64url')}`, bomb]) {
    const page = await freshPage(url);
    const notice = await page.$eval('#notice', (e) => (e.hidden ? '' : e.textContent));
    assert.match(notice, /cannot be read/, url.slice(0, 80));
    // The page opened on its first example instead.
    assert.match(await page.evaluate(() => window.ctrsimPage.text()), /^\/\/ a\^n b\^n/);
    assert.deepEqual(await page.problems(), []);
    await page.closeContext();
  }
});

test('a string longer than ctrsim runs as one runs as its first piece, as ctrsim would', async () => {
  const page = await freshPage(link({ description: '(#, a, *, *) -> (#, =, =)\n', input: 'a'.repeat(200), tests: '', reference: '' }));
  assert.equal((await page.$eval('#input', (e) => e.value)).length, 200);
  await page.click('#end');
  const status = await settled(page);
  assert.equal(status.steps, 128);
  assert.equal(await page.$eval('#verdict', (e) => e.textContent), 'ACCEPT');
  assert.match(await page.$eval('#pieces-text', (e) => e.textContent), /this line of 200 bytes is 2 strings/);
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});
