// The diagram's exports, each saved as a download and opened back: the SVG
// parsed, with the marks of a run in progress drawn in or left out; the PNG
// decoded to its pixels; the TikZ equal to the native ctrsim-dot's picture
// of the same machine placed by the same Graphviz (run here in node); with a
// text that does not load, each refuses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { access, mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import { instance } from '@viz-js/viz';
import {
  usePage, openPage, settled, typeInput, chooseExample, examplesDir, root, inFirefox,
} from './support.mjs';

const shared = usePage({ open: false });

async function nativeDot() {
  for (const candidate of [process.env.CTRSIM_DOT, path.join(root, 'build/release/ctrsim-dot'),
    path.join(root, 'build/test/ctrsim-dot')]) {
    try {
      if (candidate) {
        await access(candidate);
        return candidate;
      }
    } catch {
      // not this one
    }
  }
  throw new Error('no native ctrsim-dot: set CTRSIM_DOT or run cmake --workflow --preset release');
}

async function openMenu(page) {
  if (!(await page.$eval('#export details', (d) => d.open))) await page.click('#export summary');
}

// Whether a saved file is all there: each kind ends in its own way, and a
// download still being written ends short of it.
const COMPLETE = {
  'machine.svg': (bytes) => bytes.toString('utf8').endsWith('</svg>\n'),
  'machine.png': (bytes) => bytes.length >= 12 && bytes.toString('latin1', bytes.length - 8, bytes.length - 4) === 'IEND',
  'machine.tex': (bytes) => /\\end\{(tikzpicture|document)\}\n$/.test(bytes.toString('utf8')),
};

async function readIfThere(file) {
  try {
    return await readFile(file);
  } catch (error) {
    if (error.code === 'ENOENT') return null; // not there yet, or being moved into place
    throw error;
  }
}

// Clicks an item of the Export menu and returns the bytes of the file that
// the browser saves, once the download is complete: no partial file beside
// it, and the file whole.
async function save(page, id) {
  // Firefox saves into its own folder (support.mjs), emptied first;
  // Chromium into one named over CDP.
  const folder = inFirefox ? page.browser().downloads : await mkdtemp(path.join(tmpdir(), 'ctrsim-export-'));
  try {
    if (inFirefox) {
      for (const name of await readdir(folder)) await rm(path.join(folder, name), { force: true });
    } else {
      const session = await page.browser().target().createCDPSession();
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    }
    await page.$eval('#export-status', (e) => { e.textContent = ''; });
    await openMenu(page);
    await page.click(`#${id}`);
    const started = Date.now();
    for (;;) {
      const names = await readdir(folder);
      const partial = names.some((n) => n.endsWith('.crdownload') || n.endsWith('.part'));
      const done = names.filter((n) => COMPLETE[n]);
      if (!partial && done.length === 1) {
        const bytes = await readIfThere(path.join(folder, done[0]));
        if (bytes && COMPLETE[done[0]](bytes)) {
          const status = await page.$eval('#export-status', (e) => e.textContent);
          assert.match(status, /^Saved machine\./);
          return { name: done[0], bytes };
        }
      }
      const status = await page.$eval('#export-status', (e) => e.textContent);
      if (status.startsWith('Cannot')) throw new Error(status);
      if (Date.now() - started > 20000) throw new Error(`nothing complete was saved by ${id}: ${names.join(', ')}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  } finally {
    if (!inFirefox) await rm(folder, { recursive: true, force: true });
  }
}

// The SVG parsed by the browser: its nodes' names, and the colours of what
// a run marks.
const parseSvg = (page, text) => page.evaluate((source) => {
  const doc = new DOMParser().parseFromString(source, 'image/svg+xml');
  if (doc.getElementsByTagName('parsererror').length > 0) return { error: true };
  const svg = doc.documentElement;
  const fills = [...svg.querySelectorAll('g.node ellipse')].map((e) => e.getAttribute('fill'));
  const strokes = [...svg.querySelectorAll('g.edge path')].map((e) => e.getAttribute('stroke'));
  return {
    root: `${svg.namespaceURI} ${svg.localName}`,
    names: [...svg.querySelectorAll('g.node text')].map((t) => t.textContent),
    marked: fills.filter((f) => f === '#ffe28a').length,
    taken: strokes.filter((s) => s === '#d1380f').length,
    classes: svg.querySelectorAll('.current, .taken').length,
  };
}, text);

// The pixels of a PNG of 8-bit RGBA (what a canvas writes), its filters
// undone.
function decodePng(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  let width = 0;
  let height = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.deepEqual([body[8], body[9], body[12]], [8, 6, 0], '8-bit RGBA, not interlaced');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * 4;
  assert.equal(raw.length, height * (stride + 1));
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= 4 ? pixels[y * stride + x - 4] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= 4 && y > 0 ? pixels[(y - 1) * stride + x - 4] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
      pixels[y * stride + x] = (value + predicted) & 0xff;
    }
  }
  return { width, height, pixels };
}

// How many pixels have this colour, within a small tolerance.
function count({ pixels }, [r, g, b]) {
  let n = 0;
  for (let i = 0; i < pixels.length; i += 4) {
    if (Math.abs(pixels[i] - r) < 8 && Math.abs(pixels[i + 1] - g) < 8 && Math.abs(pixels[i + 2] - b) < 8) ++n;
  }
  return n;
}

test('SVG and PNG: the diagram with the marks of a run, or without them', async () => {
  const page = await openPage(shared.browser, shared.server.url);
  await chooseExample(page, 'anb2n');
  await typeInput(page, 'aabbbb');
  for (let i = 0; i < 3; ++i) await page.click('#step');
  await settled(page);
  assert.equal(await page.$$eval('#diagram .current', (e) => e.length), 1);

  const marked = await save(page, 'export-svg');
  assert.equal(marked.name, 'machine.svg');
  const withMarks = await parseSvg(page, marked.bytes.toString('utf8'));
  assert.deepEqual(withMarks, {
    root: 'http://www.w3.org/2000/svg svg', names: ['#', '#d', '#b'], marked: 1, taken: 1, classes: 0,
  });
  const png = decodePng((await save(page, 'export-png')).bytes);
  const svgSize = await page.$eval('#diagram svg', (s) => [s.width.baseVal.value, s.height.baseVal.value]);
  // Twice the size in CSS pixels, which the image takes as whole numbers.
  assert.ok(Math.abs(png.width - svgSize[0] * 2) <= 2 && Math.abs(png.height - svgSize[1] * 2) <= 2,
    `${png.width} x ${png.height} for ${svgSize}`);
  const highlighted = count(png, [0xff, 0xe2, 0x8a]);
  assert.ok(highlighted > 500, `${highlighted} pixels of the current state's colour`);
  assert.ok(count(png, [0xd1, 0x38, 0x0f]) > 100, 'the transition taken is drawn');
  assert.ok(count(png, [0, 0, 0]) > 500, 'lines and labels are drawn');

  await openMenu(page);
  await page.click('#export-marks');
  const plain = await parseSvg(page, (await save(page, 'export-svg')).bytes.toString('utf8'));
  assert.deepEqual(plain, { ...withMarks, marked: 0, taken: 0 });
  const plainPng = decodePng((await save(page, 'export-png')).bytes);
  assert.equal(count(plainPng, [0xff, 0xe2, 0x8a]), 0);
  assert.equal(count(plainPng, [0xd1, 0x38, 0x0f]), 0);
  // The page still shows its marks.
  assert.equal(await page.$$eval('#diagram .current', (e) => e.length), 1);
  assert.deepEqual(await page.problems(), []);
  await page.close();
});

test('TikZ: what ctrsim-dot writes for the same machine and layout, for every example', async () => {
  const program = await nativeDot();
  const graphviz = await instance();
  const page = await openPage(shared.browser, shared.server.url);
  const work = await mkdtemp(path.join(tmpdir(), 'ctrsim-tikz-'));
  try {
    const names = (await readdir(examplesDir)).filter((n) => n.endsWith('.ctr')).sort();
    for (const [i, file] of names.entries()) {
      const machine = path.join(examplesDir, file);
      await chooseExample(page, file.slice(0, -4));
      // The whole document for one example, the picture for the others.
      const whole = i === 0;
      await openMenu(page);
      if (whole !== (await page.$eval('#export-standalone', (e) => e.checked))) await page.click('#export-standalone');
      const saved = await save(page, 'export-tikz');
      assert.equal(saved.name, 'machine.tex');

      const drawing = spawnSync(program, [machine], { encoding: 'utf8' }).stdout;
      const plain = graphviz.render(drawing, { format: 'plain', engine: 'dot' });
      assert.equal(plain.status, 'success');
      const layout = path.join(work, 'layout.plain');
      await writeFile(layout, plain.output);
      const args = ['--format', 'tikz', '--layout', layout, ...(whole ? ['--standalone'] : []), machine];
      const native = spawnSync(program, args);
      assert.equal(native.status, 0, native.stderr.toString());
      assert.equal(saved.bytes.toString('utf8'), native.stdout.toString('utf8'), file);
      assert.ok(saved.bytes.includes(whole ? '\\documentclass{article}' : '\\begin{tikzpicture}'));
    }
  } finally {
    await rm(work, { recursive: true, force: true });
  }
  assert.deepEqual(await page.problems(), []);
  await page.close();
});

test('with a text that does not load, every export refuses and says why', async () => {
  const page = await openPage(shared.browser, shared.server.url);
  await chooseExample(page, 'anbn');
  await page.evaluate(() => window.ctrsimPage.setText('(#, a\n'));
  await page.waitForFunction(() => document.getElementById('load-status').className.includes('bad'));
  // The diagram still shows the last machine that loaded.
  assert.ok(await page.$('#diagram svg'));
  for (const id of ['export-svg', 'export-png', 'export-tikz']) {
    await page.$eval('#export-status', (e) => { e.textContent = ''; });
    await openMenu(page);
    await page.click(`#${id}`);
    await page.waitForFunction(() => document.getElementById('export-status').textContent !== '');
    assert.equal(await page.$eval('#export-status', (e) => e.textContent), 'Cannot export: the text in the editor does ' +
      'not load (see the messages under it), and the diagram is of the last machine that loaded', id);
  }
  assert.deepEqual(await page.problems(), []);
  await page.close();
});
