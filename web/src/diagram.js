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

// Graphviz sizes its drawing in points; the labels are 12 pt, 16 px at full
// size. Below three quarters of it they would be under 12 px: the page
// scrolls instead, unless asked to fit.
const PX_PER_PT = 4 / 3;
const SMALLEST_DEFAULT = 0.75;

export function createDiagram(container) {
  let nodes = new Map(); // "s3" -> <g class="node">
  let edges = new Map(); // "s0->s3" -> <g class="edge">
  let marked = [];
  let svg = null;
  let natural = null; // {width, height} in px at full size
  let chosen = null; // the zoom asked for, or null for the default

  function fitting() {
    const width = container.clientWidth - 4;
    const height = container.clientHeight - 4;
    return Math.min(width / natural.width, height / natural.height);
  }

  function zoom() {
    return chosen ?? Math.min(1, Math.max(SMALLEST_DEFAULT, fitting()));
  }

  function applyZoom() {
    if (!svg || !natural) return;
    const z = zoom();
    svg.style.width = `${natural.width * z}px`;
    svg.style.height = `${natural.height * z}px`;
    container.dataset.zoom = z.toFixed(3);
  }

  // Dragging moves the drawing, as the scroll bars and the arrow keys do.
  let drag = null;
  container.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    drag = { x: event.clientX, y: event.clientY, left: container.scrollLeft, top: container.scrollTop };
    container.setPointerCapture(event.pointerId);
  });
  container.addEventListener('pointermove', (event) => {
    if (!drag) return;
    container.scrollLeft = drag.left - (event.clientX - drag.x);
    container.scrollTop = drag.top - (event.clientY - drag.y);
  });
  const endDrag = () => { drag = null; };
  container.addEventListener('pointerup', endDrag);
  container.addEventListener('pointercancel', endDrag);
  new ResizeObserver(() => { if (chosen === null) applyZoom(); }).observe(container);

  function clearMarks() {
    for (const [element, name] of marked) element.classList.remove(name);
    marked = [];
  }

  function mark(element, name) {
    element.classList.add(name);
    marked.push([element, name]);
  }

  // Scrolls the drawing (not the page) so that the current state is in
  // sight, when the drawing is larger than its box.
  function keepInView(element) {
    if (!drag && (container.scrollWidth > container.clientWidth || container.scrollHeight > container.clientHeight)) {
      const box = container.getBoundingClientRect();
      const at = element.getBoundingClientRect();
      if (at.left < box.left || at.right > box.right) container.scrollLeft += at.left - box.left - (box.width - at.width) / 2;
      if (at.top < box.top || at.bottom > box.bottom) container.scrollTop += at.top - box.top - (box.height - at.height) / 2;
    }
  }

  return {
    show(svgText) {
      const made = safeSvg(svgText);
      if (!made) return false;
      svg = made;
      const box = (svg.getAttribute('viewBox') ?? '').split(/\s+/).map(Number);
      natural = box.length === 4 && box[2] > 0 && box[3] > 0
        ? { width: box[2] * PX_PER_PT, height: box[3] * PX_PER_PT } : null;
      nodes = new Map();
      edges = new Map();
      marked = [];
      for (const group of svg.querySelectorAll('g.node')) nodes.set(titleOf(group), group);
      for (const group of svg.querySelectorAll('g.edge')) edges.set(titleOf(group), group);
      container.replaceChildren(svg);
      applyZoom();
      return true;
    },
    // "in", "out" or "fit".
    zoom(how) {
      if (!natural) return;
      if (how === 'fit') chosen = fitting();
      else chosen = Math.min(4, Math.max(0.1, zoom() * (how === 'in' ? 1.25 : 0.8)));
      applyZoom();
    },
    // Marks the drawing as not the text in the editor.
    stale(yes) {
      container.classList.toggle('stale', yes);
    },
    message(text) {
      const p = document.createElement('p');
      p.className = 'placeholder';
      p.textContent = text;
      container.replaceChildren(p);
      svg = null;
      natural = null;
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
        if (node) {
          mark(node, 'current');
          keepInView(node);
        }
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
