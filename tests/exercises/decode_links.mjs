// Reads exercise links, one a line on standard input, with the page's own
// decodeExercise (web/src/share.js), and writes for each, as one line of
// JSON, the fields it holds, one outcome a string, and the link that the
// page's encodeExercise makes again of them.
import { createInterface } from 'node:readline';
import { decodeExercise, encodeExercise, outcomeAt } from '../../web/src/share.js';

for await (const line of createInterface({ input: process.stdin })) {
  try {
    const { table, ...exercise } = await decodeExercise(line);
    const outcomes = [];
    for (let i = 0; i < exercise.strings; ++i) outcomes.push(outcomeAt(table, i));
    const again = await encodeExercise({ ...exercise, outcomes });
    console.log(JSON.stringify({ ...exercise, outcomes, again: `#${again}` }));
  } catch (error) {
    console.log(JSON.stringify({ error: error.message }));
  }
}
