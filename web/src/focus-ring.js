// The focus ring where the keyboard is, even while the window itself has no
// focus: Firefox, once Tab has wrapped past the end of the page, goes on
// moving the page's focus with the keys it sends it, yet matches no
// :focus-visible until the window is focused again. The element Tab lands
// on then gets the class `keyed`, which the style sheet rings.
export function keepFocusVisible() {
  let marked = null;
  const unmark = () => {
    marked?.classList.remove('keyed');
    marked = null;
  };
  document.addEventListener('keyup', (event) => {
    if (event.key !== 'Tab') return;
    unmark();
    const element = document.activeElement;
    if (document.hasFocus() || !element || element === document.body) return;
    marked = element;
    marked.classList.add('keyed');
  });
  document.addEventListener('pointerdown', unmark);
  window.addEventListener('blur', unmark);
  window.addEventListener('focus', unmark);
}
