// A comparison shared among engine workers by prefixes, with the answer
// that one worker's web_compare gives: the same first difference in
// length-then-byte order, the same strings counted and the same undecided.
//
// One worker first compares every string up to a short length (about a
// sixty-fourth of them): a difference there is the answer, as it would be
// on one worker, found as soon. Otherwise the prefixes of a length k, in
// byte order, are shared out, each to the first worker free, and each
// worker compares the strings below its prefix (compare_below). Below
// prefixes of one length the strings of each length come in the prefixes'
// order, so the first difference is the shortest found, of the first
// prefix among those of its length; the strings counted are those shorter
// than it and, of its length, those below the prefixes before it and its
// own up to it. Once a difference of length L is found, the prefixes still
// to come are compared up to L only.

const TASKS_PER_WORKER = 4;
const PROBE_SHARE = 64;
// Fewer strings than this are compared on one worker.
export const SMALLEST_SHARED = 1 << 16;

// The number of strings of at most `length` symbols over `symbols` of them.
function stringsUpTo(symbols, length) {
  let total = 0;
  for (let i = 0, power = 1; i <= length; ++i, power *= symbols) total += power;
  return total;
}

// Every string of `length` bytes over `symbols`, in byte order.
function stringsOf(symbols, length) {
  let level = [[]];
  for (let i = 0; i < length; ++i) level = level.flatMap((s) => symbols.map((b) => [...s, b]));
  return level.map((s) => Uint8Array.from(s));
}

// From `from` to `to`, both included, of a part's totals by length.
function sum(part, from, to) {
  const totals = { strings: 0, undecided: 0 };
  for (let length = from; length <= to; ++length) {
    const [strings, undecided] = part.lengths[length] ?? [0, 0];
    totals.strings += strings;
    totals.undecided += undecided;
  }
  return totals;
}

function answer(alphabet, totals, found) {
  const result = { alphabet, strings: totals.strings, undecided: totals.undecided, same: !found };
  if (found) Object.assign(result, { counterexample: found.counterexample, reference: found.reference, machine: found.machine });
  return result;
}

// `worker(i)`: the i-th of `count` engine workers (a promise of its
// connection), started when first asked for. `args` are those of the
// engine's `compare`: description, reference, alphabet, maxLength, maxSteps.
export async function compareShared(worker, count, args) {
  const first = await worker(0);
  const plan = await first.call('comparePlan', args);
  if (plan.error) return plan;
  const { maxLength } = args;
  const symbols = plan.symbols;
  if (count < 2 || symbols.length < 2 || plan.strings < SMALLEST_SHARED) return first.call('compare', args);

  // The others start while the first compares the short strings.
  for (let i = 1; i < count; ++i) worker(i);
  let k = 1;
  while (symbols.length ** k < TASKS_PER_WORKER * count && k < maxLength) ++k;
  let probe = k - 1;
  while (probe + 1 < maxLength && stringsUpTo(symbols.length, probe + 1) * PROBE_SHARE <= plan.strings) ++probe;
  const shorter = await first.call('compareBelow', { ...args, prefix: new Uint8Array(0), maxLength: probe });
  if (shorter.error) return shorter;
  // A difference among them is the first of all.
  if (shorter.difference_length !== undefined) return answer(plan.alphabet, sum(shorter, 0, probe), shorter);

  const prefixes = stringsOf(symbols, k);
  const parts = new Array(prefixes.length);
  let cut = maxLength; // no difference is looked for past it
  let next = 0;
  let refused = null;
  await Promise.all(Array.from({ length: count }, async (_, i) => {
    const connection = await worker(i);
    while (next < prefixes.length && !refused) {
      const at = next++;
      const part = await connection.call('compareBelow', { ...args, prefix: prefixes[at], maxLength: cut });
      if (part.error) refused = part;
      else if (part.difference_length !== undefined) cut = Math.min(cut, part.difference_length);
      parts[at] = part;
    }
  }));
  if (refused) return refused;

  // The first difference: the shortest, of the first prefix among those.
  let winner = parts.length;
  for (let at = 0; at < parts.length; ++at) {
    const length = parts[at].difference_length;
    if (length !== undefined && (winner === parts.length || length < parts[winner].difference_length)) winner = at;
  }
  const found = parts[winner] ?? null;
  const last = found ? found.difference_length : maxLength;
  const totals = sum(shorter, 0, k - 1);
  parts.forEach((part, at) => {
    const below = sum(part, k, at <= winner ? last : last - 1);
    totals.strings += below.strings;
    totals.undecided += below.undecided;
  });
  return answer(plan.alphabet, totals, found);
}
