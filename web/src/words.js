// The page's wording: counts with their nouns, and numbers written one way.

export const number = (n) => Number(n).toLocaleString('en');

// "1 state", "2 states"; `many` when the plural is not the noun and an s.
export function count(n, noun, many = `${noun}s`) {
  return `${number(n)} ${n === 1 ? noun : many}`;
}

// The core's texts write long numbers as plain digits ("within 1000000
// steps"); the page writes them as everywhere else on it ("1,000,000"). A
// number inside a name ("#q12345") is left alone.
export function withNumbers(text) {
  return text.replace(/(?<![\w#.,])\d{4,}(?![\w.])/g, (digits) => number(digits));
}

// The text as the core reads it: a description file ends with a newline, an
// editor's text need not.
export function asFile(text) {
  return text === '' || text.endsWith('\n') ? text : `${text}\n`;
}

// What the student's check says of the strings an exercise's reference
// leaves undecided, and what the teacher is told they will see.
export function notCounted(undecided, maxSteps) {
  return `${count(undecided, 'string')} that the exercise leaves undecided within ${number(maxSteps)} steps ` +
    `${undecided === 1 ? 'is' : 'are'} not counted.`;
}
