// The diagram: Graphviz's SVG, rebuilt element by element from a short list
// of drawing elements and attributes, so that nothing in it can run or load
// anything; then the current state and the transition just taken are marked.

const SVG_NS = 'http://www.w3.org/2000/svg';
const ELEMENTS = new Set(['svg', 'g', 'title', 'path', 'polygon', 'polyline', 'ellipse', 'text']);
const ATTRIBUTES = new Set([
  'id', 'class', 'transform', 'd', 'points', 'cx', 'cy', 'rx', 'ry', 'x', 'y', 'width', 'height',
  'viewBox', 'fill', 'stroke', 'stroke-width', 'stroke-dasharray', 'text-anchor', 'font-family',
  'font-size', 'font-weight', 'font-style',
]);

function rebuild(source) {
  const name = source.localName;
  if (source.namespaceURI !== SVG_NS || !ELEMENTS.has(name)) return null;
  const copy = document.createElementNS(SVG_NS, name);
  for (const attribute of source.attributes) {
    if (attribute.namespaceURI === null && ATTRIBUTES.has(attribute.name)) {
      copy.setAttribute(attribute.name, attribute.value);
    }
  }
  for (const child of source.childNodes) {
    if (child.nodeType === Node.TEXT_NODE) {
      copy.append(document.createTextNode(child.data));
    } else if (child.nodeType === Node.ELEMENT_NODE) {
      const element = rebuild(child);
      if (element) copy.append(element);
    }
  }
  return copy;
}

// Parses Graphviz's output as XML (a parsed document runs no script) and
// returns the rebuilt <svg>, or null.
export function safeSvg(text) {
  const parsed = new DOMParser().parseFromString(text, 'image/svg+xml');
  const root = parsed.documentElement;
  if (root.getElementsByTagName('parsererror').length > 0) return null;
  return rebuild(root);
}

function titleOf(group) {
  const title = group.querySelector(':scope > title');
  return title ? title.textContent : '';
}

export function createDiagram(container) {
  let nodes = new Map(); // "s3" -> <g class="node">
  let edges = new Map(); // "s0->s3" -> <g class="edge">
  let marked = [];

  function clearMarks() {
    for (const [element, name] of marked) element.classList.remove(name);
    marked = [];
  }

  function mark(element, name) {
    element.classList.add(name);
    marked.push([element, name]);
  }

  return {
    show(svgText) {
      const svg = safeSvg(svgText);
      if (!svg) return false;
      nodes = new Map();
      edges = new Map();
      marked = [];
      for (const group of svg.querySelectorAll('g.node')) nodes.set(titleOf(group), group);
      for (const group of svg.querySelectorAll('g.edge')) edges.set(titleOf(group), group);
      container.replaceChildren(svg);
      return true;
    },
    message(text) {
      const p = document.createElement('p');
      p.className = 'placeholder';
      p.textContent = text;
      container.replaceChildren(p);
      nodes = new Map();
      edges = new Map();
      marked = [];
    },
    // state: the current state's number; taken: {from, to, row} of the
    // transition just taken (row: its line in the edge's label), or null.
    highlight(state, taken) {
      clearMarks();
      if (state !== null && state !== undefined) {
        const node = nodes.get(`s${state}`);
        if (node) mark(node, 'current');
      }
      if (taken) {
        const edge = edges.get(`s${taken.from}->s${taken.to}`);
        if (edge) {
          mark(edge, 'taken');
          const rows = edge.querySelectorAll('text');
          if (rows[taken.row]) mark(rows[taken.row], 'taken');
        }
      }
    },
  };
}
