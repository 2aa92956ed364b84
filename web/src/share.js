// The page's state in the URL fragment: "#m=" and the JSON of the fields,
// deflated and written in base64url. A link is outside input: it is read
// into plain strings of bounded size, and anything else in it is dropped.

const PREFIX = 'm=';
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
