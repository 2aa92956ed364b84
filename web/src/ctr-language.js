// Colours for the description's tokens in the editor. This only paints the
// text: what a line means, and whether it is right, comes from the C++ core
// through the worker.
import { StreamLanguage, HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { tags } from '@lezer/highlight';

// Which field of "(state, symbol, cond, cond) -> (state, action, action)" the
// cursor is in: 0..3 in the first tuple, 4..6 after the arrow.
const description = StreamLanguage.define({
  name: 'ctrsim',
  startState: () => ({ field: -1 }),
  token(stream, state) {
    if (stream.sol()) state.field = -1;
    if (stream.eatSpace()) return null;
    if (stream.match('//')) {
      stream.skipToEnd();
      return 'comment';
    }
    if (stream.match('->')) {
      state.field = 3;
      return 'operator';
    }
    if (stream.eat('#')) {
      stream.eatWhile(/[A-Za-z0-9_]/);
      return 'variableName';
    }
    const ch = stream.next();
    if (ch === ',') {
      state.field += 1;
      return 'punctuation';
    }
    if (state.field === 1) return 'string'; // the symbol, which may be a bracket
    if (ch === '(') {
      state.field += 1;
      return 'bracket';
    }
    if (ch === ')') return 'bracket';
    if ('*>=+-'.includes(ch)) return 'keyword';
    return 'invalid';
  },
});

// Colours from the page's variables, which follow the light or dark theme.
const style = HighlightStyle.define([
  { tag: tags.comment, color: 'var(--muted)', fontStyle: 'italic' },
  { tag: tags.variableName, color: 'var(--tok-state)', fontWeight: '600' },
  { tag: tags.string, color: 'var(--tok-symbol)', fontWeight: '600' },
  { tag: tags.keyword, color: 'var(--tok-op)' },
  { tag: tags.operator, color: 'var(--muted)' },
  { tag: tags.invalid, color: 'var(--bad)' },
]);

export function descriptionLanguage() {
  return [description, syntaxHighlighting(style)];
}
