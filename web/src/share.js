// The page's state in the URL fragment: "#m=" and the JSON of the fields,
// deflated and written in base64url. A link is outside input: it is read
// into plain strings of bounded size, and anything else in it is dropped.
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

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('the link is not base64url');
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
      throw new Error('the link holds too much');
    }
    chunks.push(value);
  }
  return new Uint8Array(await new Blob(chunks).arrayBuffer());
}

export async function encodeState(state) {
  const json = {};
  for (const field of FIELDS) json[field] = String(state[field] ?? '');
  const bytes = new TextEncoder().encode(JSON.stringify(json));
  return PREFIX + toBase64Url(await pipe(bytes, new CompressionStream('deflate-raw'), Infinity));
}

// The fields of a fragment ("#m=..."), each a string; null when the fragment
// holds no state. Throws when it claims to and cannot be read.
export async function decodeState(hash) {
  const fragment = hash.startsWith('#') ? hash.slice(1) : hash;
  if (!fragment.startsWith(PREFIX)) return null;
  const inflated = await pipe(fromBase64Url(fragment.slice(PREFIX.length)),
    new DecompressionStream('deflate-raw'), MAX_INFLATED);
  const json = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(inflated));
  if (json === null || typeof json !== 'object' || Array.isArray(json)) throw new Error('the link holds no fields');
  const state = {};
  for (const field of FIELDS) {
    const value = json[field];
    state[field] = typeof value === 'string' ? value.slice(0, MAX_FIELD) : '';
  }
  return state;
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
  const json = { alphabet: exercise.alphabet, maxLength: exercise.maxLength, maxSteps: exercise.maxSteps };
  for (const field of EXERCISE_FIELDS) json[field] = String(exercise[field] ?? '');
  const head = new TextEncoder().encode(JSON.stringify(json));
  const table = packOutcomes(exercise.outcomes);
  const bytes = new Uint8Array(4 + head.length + table.length);
  new DataView(bytes.buffer).setUint32(0, head.length);
  bytes.set(head, 4);
  bytes.set(table, 4 + head.length);
  return EXERCISE_PREFIX + toBase64Url(await pipe(bytes, new CompressionStream('deflate-raw'), Infinity));
}

// The exercise of a fragment ("#x=..."), with `table` its packed outcomes;
// null when the fragment holds none. Throws when it claims to and cannot be
// read, or its table does not match its alphabet and length.
export async function decodeExercise(hash) {
  const fragment = hash.startsWith('#') ? hash.slice(1) : hash;
  if (!fragment.startsWith(EXERCISE_PREFIX)) return null;
  const bytes = await pipe(fromBase64Url(fragment.slice(EXERCISE_PREFIX.length)),
    new DecompressionStream('deflate-raw'), MAX_INFLATED);
  if (bytes.length < 4) throw new Error('the link holds no exercise');
  const size = new DataView(bytes.buffer, bytes.byteOffset).getUint32(0);
  if (size > bytes.length - 4) throw new Error('the link holds no exercise');
  const json = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes.subarray(4, 4 + size)));
  if (json === null || typeof json !== 'object' || Array.isArray(json)) throw new Error('the link holds no exercise');
  const exercise = {};
  for (const field of EXERCISE_FIELDS) {
    exercise[field] = typeof json[field] === 'string' ? json[field].slice(0, MAX_FIELD) : '';
  }
  const { alphabet, maxLength, maxSteps } = json;
  if (typeof alphabet !== 'string' || !/^[\x21-\x7e]*$/.test(alphabet) || new Set(alphabet).size !== alphabet.length ||
      !Number.isInteger(maxLength) || maxLength < 0 || maxLength > 128 ||
      !Number.isInteger(maxSteps) || maxSteps < 1 || maxSteps > 1e8) {
    throw new Error('the exercise\'s strings are not described right');
  }
  const strings = stringCount(alphabet.length, maxLength);
  const table = bytes.subarray(4 + size);
  if (strings > MAX_TABLE_STRINGS || table.length !== Math.ceil(strings / 4)) {
    throw new Error('the exercise\'s table does not match its strings');
  }
  return { ...exercise, alphabet, maxLength, maxSteps, strings, table: new Uint8Array(table) };
}
