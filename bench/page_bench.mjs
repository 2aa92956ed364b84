// What the page's benchmarks share: medians, the native ctrsim-check to
// compare with, a machine that never halts, and one comparison timed on the
// page from the click to its answer.
import { access, readFile } from 'node:fs/promises';
import path from 'node:path';
import { quiet, root, examplesDir } from '../web/test/support.mjs';

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
export const ms = (value) => `${value.toFixed(1)} ms`;

// CTRSIM_CHECK, else the release or the test build's; null when none is built.
export async function ctrsimCheck() {
  const candidates = [process.env.CTRSIM_CHECK, path.join(root, 'build/release/ctrsim-check'), path.join(root, 'build/test/ctrsim-check')];
  for (const candidate of candidates) {
    if (!candidate) continue;
    try {
      await access(candidate);
      return candidate;
    } catch {
      // not built there
    }
  }
  return null;
}

// Reads its input, then doubles c1 for ever: no halt and no loop proof.
export const NEVER_HALTS = '(#, a, *, *) -> (#, =, =)\n(#, b, *, *) -> (#, =, =)\n(#, , =, *) -> (#d, +, =)\n' +
  '(#d, , >, *) -> (#d2, -, +)\n(#d2, , *, *) -> (#d, =, +)\n(#d, , =, *) -> (#back, =, =)\n' +
  '(#back, , *, >) -> (#back, +, -)\n(#back, , *, =) -> (#d, =, =)\n';

// One comparison on the page, from the click to its answer: its time and text.
export async function pageCompare(page, { description, reference, alphabet, length }) {
  await page.evaluate((text) => window.ctrsimPage.setText(text), description);
  await quiet(page);
  await page.evaluate((text) => window.ctrsimPage.setReferenceText(text), reference);
  await page.$eval('#compare-alphabet', (e, v) => { e.value = v; }, alphabet);
  await page.$eval('#compare-length', (e, v) => { e.value = String(v); }, length);
  return page.evaluate(() => new Promise((resolve) => {
    const place = document.getElementById('compare-result');
    place.textContent = '';
    const t0 = performance.now();
    document.getElementById('compare').click();
    const poll = () => {
      if (!/^(Comparing…|$)/.test(place.textContent)) resolve({ ms: performance.now() - t0, text: place.textContent });
      else setTimeout(poll, 1);
    };
    poll();
  }));
}

// The machines the comparisons take: anbn, equal_ab, and a variant of anbn
// with the same language.
export async function comparedMachines() {
  const anbn = await readFile(path.join(examplesDir, 'anbn.ctr'), 'utf8');
  const equalAb = await readFile(path.join(examplesDir, 'equal_ab.ctr'), 'utf8');
  const variant = anbn.replace(/\n$/, '\n// a variant with the same language\n(#b, a, =, >) -> (#b, =, =)\n');
  return { anbn, equalAb, variant };
}
