// Exporting the diagram: as SVG and PNG, as drawn on the page (with the
// current state and the transition just taken marked, or not), and as TikZ,
// placed by the page's Graphviz and written by the core's TikZ writer, the
// same as `ctrsim-dot --format tikz` given that layout.

const SVG_NS = 'http://www.w3.org/2000/svg';

// The page's light colours for the marks, written into the exported file:
// its style sheet does not go with it.
const MARKS = {
  current: { fill: '#ffe28a', stroke: '#a86f00', width: '3' },
  taken: '#d1380f',
};

function element(tag, attributes = {}, text = '') {
  const e = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, value);
  if (text) e.textContent = text;
  return e;
}

// A copy of the diagram's <svg> as a file: the marks drawn into it when
// `marks`, else left out; the page's own classes dropped.
export function svgText(svg, marks) {
  const copy = svg.cloneNode(true);
  // The drawing at its own size, which Graphviz gives in points, not at the
  // page's zoom.
  const box = (copy.getAttribute('viewBox') ?? '').split(/\s+/).map(Number);
  if (box.length === 4 && box[2] > 0 && box[3] > 0) {
    copy.setAttribute('width', `${box[2]}pt`);
    copy.setAttribute('height', `${box[3]}pt`);
  }
  copy.removeAttribute('style');
  for (const node of copy.querySelectorAll('.current')) {
    if (marks) {
      for (const shape of node.querySelectorAll('ellipse, polygon')) {
        shape.setAttribute('fill', MARKS.current.fill);
        shape.setAttribute('stroke', MARKS.current.stroke);
        shape.setAttribute('stroke-width', MARKS.current.width);
      }
    }
    node.classList.remove('current');
  }
  for (const marked of copy.querySelectorAll('.taken')) {
    if (marks && marked.localName === 'g') {
      for (const path of marked.querySelectorAll('path')) {
        path.setAttribute('stroke', MARKS.taken);
        path.setAttribute('stroke-width', '3');
      }
      for (const head of marked.querySelectorAll('polygon')) {
        head.setAttribute('stroke', MARKS.taken);
        head.setAttribute('fill', MARKS.taken);
      }
    } else if (marks && marked.localName === 'text') {
      marked.setAttribute('fill', MARKS.taken);
      marked.setAttribute('font-weight', 'bold');
    }
    marked.classList.remove('taken');
  }
  copy.setAttribute('xmlns', SVG_NS);
  return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(copy)}\n`;
}

// The SVG drawn on a canvas at twice its size. A data: URL, which the
// page's policy allows for images (a blob: URL it does not).
async function pngBlob(text) {
  const bytes = new TextEncoder().encode(text);
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  const image = new Image();
  image.src = `data:image/svg+xml;base64,${btoa(binary)}`;
  await image.decode();
  const scale = 2;
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.ceil(image.naturalWidth * scale));
  canvas.height = Math.max(1, Math.ceil(image.naturalHeight * scale));
  const context = canvas.getContext('2d');
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.drawImage(image, 0, 0, canvas.width, canvas.height);
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('the PNG could not be made'))), 'image/png');
  });
}

function download(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = element('a', { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The Export menu in `container`. `diagram`: the element that holds the
// drawn <svg>; `draw` and `engine`: the workers; `machine()`: a promise of
// the editor's description, its dot and whether the diagram shows it, or of
// {error} when it does not load. Every export refuses, with the reason,
// what is not the text in the editor.
export function setupExport({ container, diagram, draw, engine, machine }) {
  const menu = element('details', { class: 'export-menu' });
  const summary = element('summary', { title: 'Save the diagram as a file' }, 'Export');
  const items = element('div', { class: 'export-items', role: 'group', 'aria-label': 'Export the diagram' });
  const marks = element('input', { type: 'checkbox', id: 'export-marks', checked: '' });
  const standalone = element('input', { type: 'checkbox', id: 'export-standalone' });
  const buttons = {
    svg: element('button', { type: 'button', id: 'export-svg' }, 'SVG'),
    png: element('button', { type: 'button', id: 'export-png' }, 'PNG'),
    tikz: element('button', { type: 'button', id: 'export-tikz', title: 'A tikzpicture for TikZ\'s automata library' },
      'TikZ'),
  };
  const status = element('span', { id: 'export-status', class: 'note', role: 'status', 'aria-live': 'polite' });
  const label = (input, text) => {
    const l = element('label', { for: input.id });
    l.append(input, ` ${text}`);
    return l;
  };
  items.append(label(marks, 'current state and move'), buttons.svg, buttons.png, buttons.tikz,
    label(standalone, 'TikZ as a whole LaTeX document'), status);
  menu.append(summary, items);
  container.replaceChildren(menu);

  const shown = () => diagram.querySelector(':scope > svg');

  async function run(what) {
    status.textContent = '';
    try {
      const current = await machine();
      if (current.error) throw new Error(current.error);
      if (what === 'tikz') {
        const { plain } = await draw.call('layout', { dot: current.dot });
        const answer = await engine.call('tikz',
          { description: current.description, layout: plain, standalone: standalone.checked });
        if (answer.error) throw new Error(answer.error);
        download(new Blob([answer.tikz], { type: 'application/x-tex' }), 'machine.tex');
      } else {
        const svg = shown();
        if (!current.drawn) throw new Error('the diagram of the text in the editor is still being drawn: try again in a moment');
        if (!svg) throw new Error('there is no diagram');
        const text = svgText(svg, marks.checked);
        if (what === 'svg') download(new Blob([text], { type: 'image/svg+xml' }), 'machine.svg');
        else download(await pngBlob(text), 'machine.png');
      }
      status.textContent = `Saved machine.${what === 'tikz' ? 'tex' : what}`;
    } catch (error) {
      status.textContent = `Cannot export: ${error.message}`;
    }
  }

  for (const [what, button] of Object.entries(buttons)) button.addEventListener('click', () => run(what));
}
