// The CodeMirror editors: the machine (highlighted, with the diagnostics
// underlined and the line that fired marked) and the reference machine.
import { EditorState, StateEffect, StateField, Compartment } from '@codemirror/state';
import {
  EditorView, Decoration, keymap, lineNumbers, drawSelection, highlightActiveLine,
  highlightActiveLineGutter, highlightSpecialChars,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, isolateHistory } from '@codemirror/commands';
import { linter, lintGutter, lintKeymap, forEachDiagnostic } from '@codemirror/lint';
import { descriptionLanguage } from './ctr-language.js';

const setFired = StateEffect.define();
const firedLine = Decoration.line({ class: 'cm-fired' });

// The line of the transition just taken, as a line decoration.
const fired = StateField.define({
  create: () => Decoration.none,
  update(value, tr) {
    value = value.map(tr.changes);
    for (const effect of tr.effects) {
      if (!effect.is(setFired)) continue;
      const line = effect.value;
      if (line === null || line < 1 || line > tr.state.doc.lines) value = Decoration.none;
      else value = Decoration.set([firedLine.range(tr.state.doc.line(line).from)]);
    }
    return value;
  },
  provide: (field) => EditorView.decorations.from(field),
});

const theme = EditorView.theme({
  '&': { backgroundColor: 'var(--panel)', color: 'var(--fg)', fontSize: '13px' },
  '&.cm-focused': { outline: '3px solid var(--focus)', outlineOffset: '-3px' },
  '.cm-fired': { backgroundColor: 'var(--fired)' },
  '.cm-content': { fontFamily: 'var(--mono)', caretColor: 'var(--fg)' },
  '.cm-cursor, .cm-dropCursor': { borderLeftColor: 'var(--fg)' },
  '.cm-gutters': { backgroundColor: 'var(--bg)', color: 'var(--muted)', borderRight: '1px solid var(--line)' },
  '.cm-activeLine': { backgroundColor: 'transparent' },
  '.cm-activeLineGutter': { backgroundColor: 'var(--line)' },
});

const dark = window.matchMedia('(prefers-color-scheme: dark)');
// The editor's own colour scheme, so that its scroll bars follow the page's.
const scheme = (isDark) => [EditorView.darkTheme.of(isDark), EditorView.theme({
  '&': { colorScheme: isDark ? 'dark' : 'light' },
  '.cm-scroller': { scrollbarColor: 'var(--muted) var(--bg)' },
})];

// A byte column (from 1) of a line to a position in the document: the core
// counts bytes of UTF-8, the editor UTF-16 units.
export function positionOf(doc, lineNumber, column) {
  const line = doc.line(Math.min(Math.max(lineNumber, 1), doc.lines));
  const bytes = new TextEncoder().encode(line.text);
  const prefix = new TextDecoder().decode(bytes.subarray(0, Math.max(column - 1, 0)));
  return line.from + Math.min(prefix.length, line.length);
}

// options: parent, doc, label, height, onChange(text), lint(view) -> diagnostics.
// The editor lives in a shadow root of `parent`: there CodeMirror's styles
// are constructed style sheets, which the page's Content-Security-Policy
// allows, where it would otherwise add <style> elements, which it does not.
export function createEditor({ parent, doc, label, height = '26rem', onChange, lint, lintDelay = 30 }) {
  const darkness = new Compartment();
  const shadow = parent.attachShadow({ mode: 'open' });
  const extensions = [
    EditorView.theme({ '&': { height } }),
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightSpecialChars(),
    history(),
    drawSelection(),
    highlightActiveLine(),
    descriptionLanguage(),
    theme,
    darkness.of(scheme(dark.matches)),
    keymap.of([...defaultKeymap, ...historyKeymap, ...lintKeymap]),
    EditorView.contentAttributes.of({ 'aria-label': label, spellcheck: 'false' }),
    fired,
    EditorView.updateListener.of((update) => {
      if (update.docChanged) onChange?.(update.state.doc.toString());
    }),
  ];
  if (lint) extensions.push(linter(lint, { delay: lintDelay }), lintGutter());
  const view = new EditorView({ parent: shadow, root: shadow, state: EditorState.create({ doc, extensions }) });
  dark.addEventListener('change', () => {
    view.dispatch({ effects: darkness.reconfigure(scheme(dark.matches)) });
  });
  return {
    view,
    text: () => view.state.doc.toString(),
    // A change of its own in the history: one undo brings the text before it back.
    setText(text) {
      view.dispatch({
        changes: { from: 0, to: view.state.doc.length, insert: text },
        annotations: isolateHistory.of('full'),
      });
    },
    // Puts the cursor at a byte column (from 1) of a line and the focus in the editor.
    goTo(line, column) {
      const at = line === 0 ? 0 : positionOf(view.state.doc, line, column);
      view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
      view.focus();
    },
    cursor() {
      const head = view.state.selection.main.head;
      const line = view.state.doc.lineAt(head);
      return { line: line.number, column: head - line.from + 1 };
    },
    // The diagnostics underlined now, by line (from 1).
    diagnostics() {
      const found = [];
      forEachDiagnostic(view.state, (d, from) => {
        found.push({ line: view.state.doc.lineAt(from).number, severity: d.severity, message: d.message });
      });
      return found;
    },
    lineText(line) {
      const doc = view.state.doc;
      return line >= 1 && line <= doc.lines ? doc.line(line).text : '';
    },
    showFired(line) {
      view.dispatch({ effects: setFired.of(line) });
    },
  };
}
