// Lays out ctrsim-dot's drawing with Graphviz (compiled to WebAssembly) and
// answers with the SVG text, or with the plain layout when asked. Drawings
// asked for while one is being laid out wait; of those, only the newest is
// made, the others are answered skipped.
import { instance } from '@viz-js/viz';

const viz = instance();
let waiting = null; // {id, dot}
let scheduled = false;

async function drawNewest() {
  scheduled = false;
  const graphviz = await viz;
  const { id, dot } = waiting;
  waiting = null;
  // Labels of edges side by side stay apart: twice Graphviz's least gap
  // between nodes, and more room between ranks.
  const result = graphviz.render(dot, { format: 'svg', engine: 'dot', graphAttributes: { nodesep: 0.5, ranksep: 0.8 } });
  if (result.status === 'success') self.postMessage({ id, result: { svg: result.output } });
  else self.postMessage({ id, error: result.errors.map((e) => e.message).join('\n') || 'Graphviz failed' });
}

// Graphviz's plain layout of a drawing (for the TikZ export): answered in
// turn, never skipped.
async function layOut(id, dot) {
  const graphviz = await viz;
  const result = graphviz.render(dot, { format: 'plain', engine: 'dot' });
  if (result.status === 'success') self.postMessage({ id, result: { plain: result.output } });
  else self.postMessage({ id, error: result.errors.map((e) => e.message).join('\n') || 'Graphviz failed' });
}

self.onmessage = (event) => {
  const { id, op, args } = event.data;
  if (op === 'layout') {
    layOut(id, args.dot);
    return;
  }
  if (waiting) self.postMessage({ id: waiting.id, result: { skipped: true } });
  waiting = { id, dot: args.dot };
  if (!scheduled) {
    scheduled = true;
    // After the messages already queued, so that an outdated one is skipped.
    setTimeout(drawNewest, 0);
  }
};
