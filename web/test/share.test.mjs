// Share links: a link made by the page restores the machine, the input, the
// tests and the reference in a fresh page, or is not made when it would not
// hold them whole; a hostile link shows every byte as typed, runs no script
// and starts no run; a link that cannot be read gets one message in words; a
// link opened in a tab that shows the page is applied.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateRawSync } from 'node:zlib';
import { writeFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  usePage, openPage, freshPage, reloaded, editorEnd, chooseExample, settled, traceText, typeInput, nativeCtrsim, runCtrsim,
} from './support.mjs';

const shared = usePage({ open: false });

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
  const page = await freshPage(shared, shared.server.url);
  await chooseExample(page, 'even_a');
  await page.select('#reference-example', await page.$$eval('#reference-example option', (o) => o.find((x) => x.textContent.startsWith('anbn:')).value));
  await typeInput(page, 'aaaa');
  await page.type('#tests-text', 'accept aa\nreject aaa\naccept b');
  const before = await shown(page);
  await page.click('#share');
  await page.waitForFunction(() => location.hash.startsWith('#m='));
  const url = await page.evaluate(() => location.href);
  await page.closeContext();

  const opened = await freshPage(shared, url);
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
  const page = await freshPage(shared, link(hostile));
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
  const page = await freshPage(shared, link({ description, input: '', tests: '', reference: '' }));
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

const packed = (text) => deflateRawSync(Buffer.from(text)).toString('base64url');
const CUT = 'it is cut short or was changed';
const EXAMPLE = 'The page opened the first example instead.';

test('every link that cannot be read gets one message in the page\'s words, and the page opens without it', async () => {
  const bomb = packed(' '.repeat(8 << 20));
  const long = JSON.stringify({ description: `//${'x'.repeat((1 << 20) - 1)}` });
  const exercise = (head) => {
    const json = Buffer.from(JSON.stringify(head));
    const size = Buffer.alloc(4);
    size.writeUInt32BE(json.length);
    return deflateRawSync(Buffer.concat([size, json, Buffer.alloc(1)])).toString('base64url');
  };
  const cases = [
    ['m=%%%not-base64', `This link cannot be read: ${CUT}.`],
    [`m=${Buffer.from('not deflate').toString('base64url')}`, `This link cannot be read: ${CUT}.`],
    ['m=abcde', `This link cannot be read: ${CUT}.`],
    [`m=${packed('{"description": "(#, a')}`, `This link cannot be read: ${CUT}.`],
    [`m=${packed('\xff\xfe')}`, `This link cannot be read: ${CUT}.`],
    [`m=${packed('[1, 2]')}`, 'This link cannot be read: it holds no machine.'],
    [`m=${packed('{"description": 5}')}`, 'This link cannot be read: it holds no machine.'],
    [`m=${packed('{"input": "ab"}')}`, 'This link cannot be read: it holds no machine.'],
    [`m=${packed(long)}`, 'This link cannot be read: the machine in it is 1,048,577 characters long, and the page ' +
      'reads at most 1,048,576.'],
    [`m=${bomb}`, 'This link cannot be read: it holds more than the 4,194,304 bytes the page reads.'],
    [`x=${Buffer.from('junk').toString('base64url')}`, `This exercise link cannot be read: ${CUT}.`],
    [`x=${exercise({ alphabet: 'aa', maxLength: 2, maxSteps: 10 })}`,
      'This exercise link cannot be read: the exercise\'s strings are not described right.'],
    [`x=${exercise({ alphabet: 'ab', maxLength: 2, maxSteps: 10 })}`,
      'This exercise link cannot be read: the exercise\'s table does not match its strings.'],
    ['q=abc', 'This link is not one of this page\'s: after "#" it holds "q=abc", where the page\'s links hold "m=" or "x=".'],
    ['<script>alert(1)</script>', 'This link is not one of this page\'s: after "#" it holds "<script>aler…", where the ' +
      'page\'s links hold "m=" or "x=".'],
  ];
  for (const [fragment, message] of cases) {
    const page = await freshPage(shared, `${shared.server.url}#${fragment}`);
    const what = fragment.slice(0, 40);
    assert.equal(await page.$eval('#notice', (e) => (e.hidden ? '' : e.textContent)), `${message} ${EXAMPLE}`, what);
    assert.match(await page.evaluate(() => window.ctrsimPage.text()), /^\/\/ a\^n b\^n/, what);
    assert.equal(await page.$eval('#exercise', (e) => e.hidden), true, what);
    assert.deepEqual(await page.problems(), [], what);
    await page.closeContext();
  }
  // With a machine kept in this browser, the page opens that one, and says so.
  const context = await shared.browser.createBrowserContext();
  const page = await openPage(context, shared.server.url);
  await page.evaluate(() => window.ctrsimPage.setText('// kept\n(#, a, *, *) -> (#, =, =)\n'));
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
  await page.goto(`${shared.server.url}#m=abcde`, { waitUntil: 'load' });
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  assert.equal(await page.$eval('#notice', (e) => e.textContent),
    `This link cannot be read: ${CUT}. The page opened the last machine kept in this browser instead.`);
  assert.equal(await page.evaluate(() => window.ctrsimPage.text()), '// kept\n(#, a, *, *) -> (#, =, =)\n');
  await context.close();
});

// Shares the page's state and answers the notice and the fragment after it.
async function share(page) {
  const before = await page.evaluate(() => location.hash);
  await page.$eval('#notice', (e) => { e.textContent = ''; });
  await page.click('#share');
  await page.waitForFunction(() => document.getElementById('notice').textContent !== '', { timeout: 60000 });
  const after = await page.evaluate(() => location.hash);
  return { notice: await page.$eval('#notice', (e) => e.textContent), changed: after !== before, url: await page.evaluate(() => location.href) };
}

test('a link holds the whole machine, or is not made and says how long it would be and the limit', async () => {
  // Exactly as long as a link's field may be: it comes back whole.
  const head = `// ${'w'.repeat(1020)}\n`.repeat(1023);
  const tail = '(#, a, *, *) -> (#, =, =)\n';
  const whole = `${head}${'/'.repeat((1 << 20) - head.length - tail.length - 1)}\n${tail}`;
  assert.equal(whole.length, 1 << 20);
  const page = await freshPage(shared, shared.server.url);
  await page.evaluate((t) => window.ctrsimPage.setText(t), whole);
  let shared1 = await share(page);
  assert.match(shared1.notice, /^(Link copied|The link is in the address bar): it holds the machine, the input and the tests\.$/);
  const opened = await freshPage(shared, shared1.url);
  assert.equal(await opened.evaluate(() => window.ctrsimPage.text()), whole);
  assert.deepEqual(await opened.problems(), []);
  await opened.closeContext();

  // One character more: refused, with the size and the limit, and the
  // address bar left as it was.
  await page.evaluate((t) => window.ctrsimPage.setText(t), `${whole}\n`);
  shared1 = await share(page);
  assert.deepEqual({ notice: shared1.notice, changed: shared1.changed }, {
    notice: 'No link was made and nothing was copied: the machine is 1,048,577 characters long, and a link holds ' +
      'at most 1,048,576 a field.',
    changed: false,
  });
  // Text that compresses badly: a link a little under the limit opens whole;
  // one over it is not made.
  let seed = 7;
  const noise = (length) => Array.from({ length }, () => {
    seed ^= seed << 13;
    seed ^= seed >>> 17;
    seed ^= seed << 5;
    return String.fromCharCode(33 + ((seed >>> 0) % 94));
  }).join('');
  const under = `// ${noise(860000)}\n(#, a, *, *) -> (#, =, =)\n`;
  await page.evaluate((t) => window.ctrsimPage.setText(t), under);
  shared1 = await share(page);
  assert.match(shared1.notice, /^(Link copied|The link is in the address bar): it holds the machine, the input and the tests\.$/);
  assert.ok(shared1.url.length > 900000 && shared1.url.length <= 1000000, String(shared1.url.length));
  const big = await freshPage(shared, shared1.url);
  assert.equal(await big.evaluate(() => window.ctrsimPage.text()), under);
  await big.closeContext();
  await page.evaluate((t) => window.ctrsimPage.setText(t), `// ${noise(1000000)}\n(#, a, *, *) -> (#, =, =)\n`);
  shared1 = await share(page);
  assert.match(shared1.notice, /^No link was made and nothing was copied: the link would be [\d,]+ characters long, and a browser opens links of at most 1,000,000\.$/);
  const length = Number(shared1.notice.match(/would be ([\d,]+)/)[1].replace(/,/g, ''));
  assert.ok(length > 1000000, String(length));
  // Edited since, the page's address holds no link; the refusal put none there.
  assert.deepEqual({ changed: shared1.changed, link: shared1.url.includes('#') }, { changed: false, link: false });
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

// Waits until the page was loaded anew (the old document had `__old`) and is ready.
async function newDocument(page) {
  const until = Date.now() + 20000;
  for (;;) {
    try {
      if (await page.evaluate(() => !window.__old && document.body?.dataset.ready === 'true' && window.ctrsimPage.quiet())) return;
    } catch {
      // the old document went away while asked
    }
    if (Date.now() > until) assert.fail('the link opened in the tab was not applied');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

test('a link opened in a tab that already shows the page is applied at once, and an edit outlives a reload', async () => {
  const page = await freshPage(shared, link({ description: '// first\n(#, a, *, *) -> (#, =, =)\n', input: 'a', tests: '', reference: '' }));
  const second = { description: '// second\n(#, b, *, *) -> (#, =, =)\n', input: 'bb', tests: 'accept b', reference: '' };
  await page.evaluate(() => { window.__old = true; });
  await page.evaluate((url) => { location.hash = url.split('#')[1]; }, link(second));
  await newDocument(page);
  assert.deepEqual(await shown(page), second);
  assert.equal(await page.$eval('#notice', (e) => e.textContent), 'Opened from a link. Nothing runs until you press a button.');
  // An edit, then a reload: the edit, not the link again.
  await editorEnd(page);
  await page.keyboard.type('// edited\n');
  const edited = await shown(page);
  await reloaded(page);
  assert.deepEqual(await shown(page), edited);
  // A link that cannot be read, opened in the tab, says so.
  await page.evaluate(() => { window.__old = true; });
  await page.evaluate(() => { location.hash = 'm=abcde'; });
  await newDocument(page);
  assert.match(await page.$eval('#notice', (e) => e.textContent), /^This link cannot be read: it is cut short or was changed\./);
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});

test('a string longer than ctrsim runs as one runs as its first piece, as ctrsim would', async () => {
  const page = await freshPage(shared, link({ description: '(#, a, *, *) -> (#, =, =)\n', input: 'a'.repeat(200), tests: '', reference: '' }));
  assert.equal((await page.$eval('#input', (e) => e.value)).length, 200);
  await page.click('#end');
  const status = await settled(page);
  assert.equal(status.steps, 128);
  assert.equal(await page.$eval('#verdict', (e) => e.textContent), 'ACCEPT');
  assert.match(await page.$eval('#pieces-text', (e) => e.textContent), /this line of 200 bytes is 2 strings/);
  assert.deepEqual(await page.problems(), []);
  await page.closeContext();
});
