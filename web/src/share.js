// The page's state in the URL fragment: "#m=" and the JSON of the fields,
// deflated and written in base64url. A link is outside input: it is read
// into plain strings of bounded size, and anything else in it is dropped; a
// link that cannot be read whole is refused with a LinkError, whose message
// is in the page's words. A link is made whole or not at all.
import { number } from './words.js';
//
// An exercise link, "#x=", holds instead of the reference machine the
// reference's outcome on every string up to a length, two bits a string:
// deflated, the JSON's length in 4 bytes, the JSON, then the table.

const PREFIX = 'm=';
const EXERCISE_PREFIX = 'x=';
const EXERCISE_FIELDS = ['statement', 'description', 'input', 'tests'];
// The most strings in an exercise's table: 256 KiB of outcomes before
// compression.
export const MAX_TABLE_STRINGS = 1 << 20;
const FIELDS = ['description', 'input', 'tests', 'reference'];
export const MAX_FIELD = 1 << 20; // characters in one field
const MAX_INFLATED = 4 << 20; // bytes of JSON after inflating
// Characters in a whole link: Firefox opens none much longer (here, none of
// 1,048,574).
export const MAX_LINK = 1000000;
const NAMES = {
  description: 'the machine', input: 'the input string', tests: 'the tests', reference: 'the reference machine',
  statement: 'the statement',
};

export class LinkError extends Error {}
const CUT = 'it is cut short or was changed';

// The fragment's prefix: "m" for a machine, "x" for an exercise, null when
// it is empty, and the text itself when it is no link of this page.
export function linkKind(hash) {
  const fragment = hash.startsWith('#') ? hash.slice(1) : hash;
  if (fragment === '') return null;
  if (fragment.startsWith(PREFIX)) return 'm';
  if (fragment.startsWith(EXERCISE_PREFIX)) return 'x';
  return fragment;
}

// The link of `base` with `fragment`, or a LinkError with its length and
// the limit.
export function wholeLink(base, fragment) {
  const url = `${base}#${fragment}`;
  if (url.length > MAX_LINK) {
    throw new LinkError(`the link would be ${number(url.length)} characters long, and a browser opens links of ` +
      `at most ${number(MAX_LINK)}`);
  }
  return url;
}

// Each field whole, or a LinkError naming the one that is too long.
function checkedFields(values, fields) {
  const json = {};
  for (const field of fields) {
    const value = String(values[field] ?? '');
    if (value.length > MAX_FIELD) {
      throw new LinkError(`${NAMES[field]} is ${number(value.length)} characters long, and a link holds at most ` +
        `${number(MAX_FIELD)} a field`);
    }
    json[field] = value;
  }
  return json;
}

// The fields read back from a link's JSON: each a string of at most
// MAX_FIELD characters, `required` ones present; others are dropped.
function readFields(json, fields, required, what) {
  if (json === null || typeof json !== 'object' || Array.isArray(json)) throw new LinkError(`it holds no ${what}`);
  const values = {};
  for (const field of fields) {
    const value = json[field] ?? (required.includes(field) ? null : '');
    if (typeof value !== 'string') throw new LinkError(`it holds no ${what}`);
    if (value.length > MAX_FIELD) {
      throw new LinkError(`${NAMES[field]} in it is ${number(value.length)} characters long, and the page reads at ` +
        `most ${number(MAX_FIELD)}`);
    }
    values[field] = value;
  }
  return values;
}

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new LinkError(CUT);
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function pipe(bytes, transform, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(transform).getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      await reader.cancel();
      throw new LinkError(`it holds more than the ${number(limit)} bytes the page reads`);
    }
    chunks.push(value);
  }
  return new Uint8Array(await new Blob(chunks).arrayBuffer());
}

// Deflated, or a LinkError when the bytes are more than a link may inflate to.
async function deflated(bytes) {
  if (bytes.length > MAX_INFLATED) {
    throw new LinkError(`the link would hold ${number(bytes.length)} bytes before compression, and the page reads ` +
      `at most ${number(MAX_INFLATED)}`);
  }
  return toBase64Url(await pipe(bytes, new CompressionStream('deflate-raw'), Infinity));
}

// The link's bytes inflated; a LinkError when they cannot be.
async function inflated(text) {
  try {
    return await pipe(fromBase64Url(text), new DecompressionStream('deflate-raw'), MAX_INFLATED);
  } catch (error) {
    throw error instanceof LinkError ? error : new LinkError(CUT);
  }
}

function parsed(bytes) {
  try {
    return JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
  } catch {
    throw new LinkError(CUT);
  }
}

export async function encodeState(state) {
  const json = checkedFields(state, FIELDS);
  return PREFIX + (await deflated(new TextEncoder().encode(JSON.stringify(json))));
}

// The fields of a fragment ("#m=..."), each a string; null when the fragment
// holds no state. Throws a LinkError when it claims to and cannot be read.
export async function decodeState(hash) {
  const fragment = hash.startsWith('#') ? hash.slice(1) : hash;
  if (!fragment.startsWith(PREFIX)) return null;
  return readFields(parsed(await inflated(fragment.slice(PREFIX.length))), FIELDS, ['description'], 'machine');
}

// The number of strings over `symbols` symbols up to `length`.
export function stringCount(symbols, length) {
  if (symbols <= 1) return symbols === 0 ? 1 : length + 1;
  let total = 0;
  for (let i = 0, power = 1; i <= length; ++i, power *= symbols) {
    total += power;
    if (total > Number.MAX_SAFE_INTEGER / 4) return Infinity;
  }
  return total;
}

// String `index` in length-then-byte order over `alphabet` (the empty one first).
export function stringAt(alphabet, index) {
  const k = alphabet.length;
  let length = 0;
  for (let count = 1; k > 0 && index >= count; count *= k) {
    index -= count;
    ++length;
  }
  const symbols = new Array(length);
  for (let i = length - 1; i >= 0; --i, index = Math.floor(index / k)) symbols[i] = alphabet[index % k];
  return symbols.join('');
}

// Outcomes, one a byte (0 ACCEPT, 1 REJECT, 2 LOOP, 3 UNKNOWN), four to a byte.
export function packOutcomes(outcomes) {
  const packed = new Uint8Array(Math.ceil(outcomes.length / 4));
  for (let i = 0; i < outcomes.length; ++i) packed[i >> 2] |= (outcomes[i] & 3) << ((i & 3) * 2);
  return packed;
}

export const outcomeAt = (packed, i) => (packed[i >> 2] >> ((i & 3) * 2)) & 3;

// exercise: the EXERCISE_FIELDS, alphabet, maxLength, maxSteps, and
// `outcomes`, one byte a string. Answers the fragment.
export async function encodeExercise(exercise) {
  const json = {
    alphabet: exercise.alphabet, maxLength: exercise.maxLength, maxSteps: exercise.maxSteps,
    ...checkedFields(exercise, EXERCISE_FIELDS),
  };
  const head = new TextEncoder().encode(JSON.stringify(json));
  const table = packOutcomes(exercise.outcomes);
  const bytes = new Uint8Array(4 + head.length + table.length);
  new DataView(bytes.buffer).setUint32(0, head.length);
  bytes.set(head, 4);
  bytes.set(table, 4 + head.length);
  return EXERCISE_PREFIX + (await deflated(bytes));
}

// The exercise of a fragment ("#x=..."), with `table` its packed outcomes;
// null when the fragment holds none. Throws when it claims to and cannot be
// read (a LinkError), or its table does not match its alphabet and length.
export async function decodeExercise(hash) {
  const fragment = hash.startsWith('#') ? hash.slice(1) : hash;
  if (!fragment.startsWith(EXERCISE_PREFIX)) return null;
  const bytes = await inflated(fragment.slice(EXERCISE_PREFIX.length));
  if (bytes.length < 4) throw new LinkError(CUT);
  const size = new DataView(bytes.buffer, bytes.byteOffset).getUint32(0);
  if (size > bytes.length - 4) throw new LinkError(CUT);
  const json = parsed(bytes.subarray(4, 4 + size));
  const exercise = readFields(json, EXERCISE_FIELDS, [], 'exercise');
  const { alphabet, maxLength, maxSteps } = json;
  if (typeof alphabet !== 'string' || !/^[\x21-\x7e]*$/.test(alphabet) || new Set(alphabet).size !== alphabet.length ||
      !Number.isInteger(maxLength) || maxLength < 0 || maxLength > 128 ||
      !Number.isInteger(maxSteps) || maxSteps < 1 || maxSteps > 1e8) {
    throw new LinkError('the exercise\'s strings are not described right');
  }
  const strings = stringCount(alphabet.length, maxLength);
  const table = bytes.subarray(4 + size);
  if (strings > MAX_TABLE_STRINGS || table.length !== Math.ceil(strings / 4)) {
    throw new LinkError('the exercise\'s table does not match its strings');
  }
  return { ...exercise, alphabet, maxLength, maxSteps, strings, table: new Uint8Array(table) };
}
