// What the browser tests share: the built page served on the loopback
// address, headless Chromium, and the native ctrsim to compare with.
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm, access } from 'node:fs/promises';
import { execFileSync, spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, after } from 'node:test';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
export const webDir = process.env.CTRSIM_WEB_DIR ?? path.join(root, 'build', 'web');
export const examplesDir = path.join(root, 'examples');

async function exists(file) {
  try {
    await access(file);
    return true;
  } catch {
    return false;
  }
}

// The native ctrsim: $CTRSIM, else a build of the release or test preset.
export async function nativeCtrsim() {
  const candidates = [process.env.CTRSIM, path.join(root, 'build/release/ctrsim'), path.join(root, 'build/test/ctrsim')];
  for (const candidate of candidates) if (candidate && (await exists(candidate))) return candidate;
  throw new Error('no native ctrsim: set CTRSIM or run cmake --workflow --preset release');
}

// The native ctrsim-check: $CTRSIM_CHECK, else a build of the release or test preset.
export async function nativeCtrsimCheck() {
  const candidates = [process.env.CTRSIM_CHECK, path.join(root, 'build/release/ctrsim-check'), path.join(root, 'build/test/ctrsim-check')];
  for (const candidate of candidates) if (candidate && (await exists(candidate))) return candidate;
  throw new Error('no native ctrsim-check: set CTRSIM_CHECK or run cmake --workflow --preset release');
}

export function runCtrsim(program, description, stdin) {
  const done = spawnSync(program, [description], { input: stdin, maxBuffer: 1 << 28 });
  return { stdout: done.stdout, stderr: done.stderr, status: done.status };
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css',
  '.svg': 'image/svg+xml', '.wasm': 'application/wasm', '.json': 'application/json',
};

// A static file server for the built page, on 127.0.0.1 and a free port.
export async function serve(dir = webDir) {
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = path.join(dir, name.endsWith('/') ? `${name}index.html` : name);
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, close: () => new Promise((resolve) => server.close(resolve)) };
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium on PATH: install it (Debian package chromium) or set CHROMIUM');
}

// The browser the tests drive: CTRSIM_BROWSER=firefox for Firefox ESR
// (over WebDriver BiDi), else Chromium.
export const browserName = process.env.CTRSIM_BROWSER === 'firefox' ? 'firefox' : 'chromium';
export const inFirefox = browserName === 'firefox';

function firefoxPath() {
  if (process.env.FIREFOX) return process.env.FIREFOX;
  for (const name of ['firefox-esr', 'firefox']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Firefox on PATH: install it (Debian package firefox-esr) or set FIREFOX');
}

// Headless Chromium (or Firefox) with a fresh profile. Chromium's sandbox is
// turned off only when running as root, where it will not start with it.
// Firefox over BiDi has no per-page colour scheme: `dark` starts one whose
// pages all prefer dark.
export async function launch({ dark = false } = {}) {
  if (inFirefox) {
    // Saved files go without a question into a folder of the browser's own,
    // browser.downloads.
    const downloads = await mkdtemp(path.join(tmpdir(), 'ctrsim-firefox-downloads-'));
    const prefs = {
      'dom.events.asyncClipboard.readText': true, 'dom.events.testing.asyncClipboard': true,
      'browser.download.folderList': 2, 'browser.download.dir': downloads, 'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false, 'browser.download.start_downloads_in_tmp_dir': false,
    };
    if (dark) prefs['layout.css.prefers-color-scheme.content-override'] = 0;
    const browser = await puppeteer.launch({
      browser: 'firefox', executablePath: firefoxPath(), headless: true, protocolTimeout: 120000, extraPrefsFirefox: prefs,
    });
    browser.downloads = downloads;
    const close = browser.close.bind(browser);
    browser.close = async () => {
      await close();
      await rm(downloads, { recursive: true, force: true });
    };
    return browser;
  }
  const profile = await mkdtemp(path.join(tmpdir(), 'ctrsim-chromium-'));
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, userDataDir: profile, protocolTimeout: 120000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    await rm(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page that records what should never happen: script errors, console
// errors, Content-Security-Policy violations and dialogs.
export async function openPage(browser, url, { width = 1280, height = 900 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('dialog', async (dialog) => {
    problems.push(`dialog: ${dialog.message()}`);
    await dialog.dismiss();
  });
  await page.evaluateOnNewDocument(() => {
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (event) => {
      window.__violations.push(`${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.ready === 'true', { timeout: 20000 });
  await quiet(page);
  page.problems = async () => [...problems, ...(await page.evaluate(() => window.__violations))];
  return page;
}

// Where screenshots go: CTRSIM_SCREENSHOTS=docs puts the README's pictures
// (`readme` true) into docs/; every other picture, and every one taken in
// Firefox, goes to build/screenshots.
export function screenshotFolder(readme) {
  const others = path.resolve(root, 'build/screenshots');
  return readme && !inFirefox ? path.resolve(root, process.env.CTRSIM_SCREENSHOTS ?? 'build/screenshots') : others;
}

// A page in a browser context of its own, with no local storage from
// another test; `closeContext()` closes both.
export async function freshPage(shared, url = shared.server.url, options = undefined) {
  const context = await shared.browser.createBrowserContext();
  const page = await openPage(context, url, options);
  page.closeContext = () => context.close();
  return page;
}

// Reloads the page and waits until it is ready again.
export async function reloaded(page) {
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.ready === 'true' && window.ctrsimPage.quiet(), { timeout: 20000 });
}

// Waits until the page has answered every click and shows a run's step.
export async function settled(page) {
  await page.waitForFunction(() => window.ctrsimPage.status().idle, { timeout: 60000, polling: 20 });
  return page.evaluate(() => window.ctrsimPage.status());
}

// Replaces the text of the input box as a person would: select all, type.
export async function typeInput(page, text) {
  await page.focus('#input');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  if (text !== '') await page.type('#input', text);
}

// Picks an example of the menu by its file name.
export async function chooseExample(page, name) {
  const value = await page.$$eval('#examples option', (options, wanted) =>
    options.find((o) => o.textContent.startsWith(`${wanted}:`) || o.textContent === wanted).value, name);
  await page.select('#examples', value);
  await quiet(page);
}

// Waits until the page has analysed the machine's text and shows its
// drawing: until then the layout may still move under a click.
export async function quiet(page) {
  await page.waitForFunction(() => window.ctrsimPage.quiet(), { timeout: 20000, polling: 20 });
}

// Sets a range or number control as a person dragging or typing would leave
// it: the value, then its event ("input" for the speed, "change" for the bound).
export async function setControl(page, id, value, event = 'input') {
  await page.$eval(`#${id}`, (e, v, name) => {
    e.value = v === 'max' ? e.max : String(v);
    e.dispatchEvent(new Event(name));
  }, value, event);
}

// Puts the cursor at the end of the machine's editor (its last line, empty
// when the description ends with a newline).
export async function editorEnd(page) {
  const content = await page.evaluateHandle(() => document.getElementById('editor').shadowRoot.querySelector('.cm-content'));
  await content.click();
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
}

export const traceText = (page) => page.$eval('#trace', (element) => element.textContent);

// For a test file: the server and the browser started before its tests and
// stopped after them, and with `open` a page on the built page. The fields
// are filled in when the tests run.
export function usePage({ open = true } = {}) {
  const shared = {};
  before(async () => {
    shared.server = await serve();
    shared.browser = await launch();
    if (open) shared.page = await openPage(shared.browser, shared.server.url);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}
