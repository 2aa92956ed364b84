// Lays out ctrsim-dot's drawing with Graphviz (compiled to WebAssembly) and
// answers with the SVG text. Only the newest waiting drawing is made: an
// edit that is already outdated is answered as skipped.
import { instance } from '@viz-js/viz';

const viz = instance();
let newest = 0;

self.onmessage = async (event) => {
  const { id, args } = event.data;
  newest = id;
  const graphviz = await viz;
  if (id !== newest) {
    self.postMessage({ id, result: { skipped: true } });
    return;
  }
  const result = graphviz.render(args.dot, { format: 'svg', engine: 'dot' });
  if (result.status === 'success') self.postMessage({ id, result: { svg: result.output } });
  else self.postMessage({ id, error: result.errors.map((e) => e.message).join('\n') || 'Graphviz failed' });
};
