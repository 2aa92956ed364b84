// Bundles the page into a folder of static files.
//
//   node build.mjs --engine PATH/ctrsim_web.js --examples DIR --out DIR
//
// engine: the core compiled by Emscripten (wasm inside the JavaScript);
// examples: the .ctr machines with their .txt strings, put in the menu.
// Every script is a classic script and every worker also exists as text in
// workers-inline.js, so the page also opens from file:// where a browser
// allows no module script and no worker from a file.
import { build } from 'esbuild';
import { copyFile, mkdir, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

function options(argv) {
  const result = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || argv[i + 1] === undefined) throw new Error(`bad argument ${argv[i]}`);
    result[argv[i].slice(2)] = path.resolve(argv[i + 1]);
  }
  for (const name of ['engine', 'examples', 'out']) if (!result[name]) throw new Error(`--${name} is needed`);
  return result;
}

async function readExamples(dir) {
  const names = (await readdir(dir)).filter((n) => n.endsWith('.ctr')).sort();
  const list = [];
  for (const file of names) {
    const name = file.slice(0, -4);
    const description = await readFile(path.join(dir, file), 'utf8');
    let strings = [];
    try {
      strings = (await readFile(path.join(dir, `${name}.txt`), 'utf8')).split('\n');
      if (strings.at(-1) === '') strings.pop();
    } catch {
      // a machine without strings
    }
    // The menu shows the name with the start of the first comment line:
    // "anbn: a^n b^n".
    const first = description.match(/^\/\/\s*([^:\n]*)/);
    const title = first ? `${name}: ${first[1].trim()}` : name;
    list.push({ name, title, description, strings });
  }
  // The a^n b^n machine of the README first: the page opens on it.
  list.sort((a, b) => (a.name === 'anbn' ? -1 : b.name === 'anbn' ? 1 : 0));
  return list;
}

function virtual(name, contents) {
  return {
    name,
    setup(b) {
      b.onResolve({ filter: new RegExp(`^${name}$`) }, () => ({ path: name, namespace: name }));
      b.onLoad({ filter: /.*/, namespace: name }, () => ({ contents, loader: 'json' }));
    },
  };
}

async function bundle(entry, extra = {}) {
  const result = await build({
    entryPoints: [path.join(here, 'src', entry)],
    bundle: true,
    format: 'iife',
    target: 'es2022',
    minify: true,
    legalComments: 'eof',
    write: false,
    logLevel: 'warning',
    ...extra,
  });
  return result.outputFiles[0].text;
}

async function main() {
  const opts = options(process.argv.slice(2));
  const examples = await readExamples(opts.examples);
  await rm(opts.out, { recursive: true, force: true });
  await mkdir(opts.out, { recursive: true });

  const engine = await bundle('engine-worker.js', { alias: { 'ctrsim-engine': opts.engine } });
  const draw = await bundle('draw-worker.js');
  const app = await bundle('app.js', { plugins: [virtual('ctrsim-examples', JSON.stringify(examples))] });

  await writeFile(path.join(opts.out, 'engine.js'), engine);
  await writeFile(path.join(opts.out, 'draw.js'), draw);
  await writeFile(path.join(opts.out, 'app.js'), app);
  await writeFile(path.join(opts.out, 'workers-inline.js'),
    `self.ctrsimWorkerSources=${JSON.stringify({ engine, draw })};\n`);
  for (const file of ['index.html', 'style.css', 'favicon.svg']) {
    await copyFile(path.join(here, 'src', file), path.join(opts.out, file));
  }
  console.log(`page written to ${opts.out} (${examples.length} examples)`);
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
