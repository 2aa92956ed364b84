// Starting the page's workers, and talking to them by request and answer.
import { compareShared } from './shared-compare.js';

let inlineSources = null;

function loadInlineSources() {
  inlineSources ??= new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'workers-inline.js';
    script.onload = () => resolve(self.ctrsimWorkerSources);
    script.onerror = () => reject(new Error('cannot load workers-inline.js'));
    document.head.append(script);
  });
  return inlineSources;
}

// A worker from its file; where the page's origin may not start one from a
// file (Chromium on file://), from the same code kept in a script.
export async function startWorker(name) {
  try {
    return new Worker(`${name}.js`);
  } catch {
    const sources = await loadInlineSources();
    const url = URL.createObjectURL(new Blob([sources[name]], { type: 'text/javascript' }));
    return new Worker(url);
  }
}

// Requests numbered one by one; each answer settles the request of its
// number. Progress reports go to the request's onProgress.
export function connect(worker) {
  let next = 1;
  const waiting = new Map();
  let failure = null;
  worker.onmessage = (event) => {
    const { id, result, error, progress } = event.data;
    const request = waiting.get(id);
    if (!request) return;
    if (progress !== undefined) {
      request.onProgress?.(progress);
      return;
    }
    waiting.delete(id);
    if (error !== undefined) request.reject(new Error(error));
    else request.resolve(result);
  };
  const fail = (error) => {
    failure = error;
    for (const request of waiting.values()) request.reject(failure);
    waiting.clear();
  };
  worker.onerror = (event) => fail(new Error(event.message || 'the worker stopped'));
  return {
    call(op, args = {}, onProgress = null) {
      if (failure) return Promise.reject(failure);
      const id = next++;
      return new Promise((resolve, reject) => {
        waiting.set(id, { resolve, reject, onProgress });
        worker.postMessage({ id, op, args });
      });
    },
    fail,
    // Messages that need no answer, such as a cancel.
    tell(op, args = {}) {
      worker.postMessage({ id: 0, op, args });
    },
  };
}

// At most this many workers share a comparison.
const MOST_WORKERS = 8;

// Workers for long requests that a Cancel ends: cancelling stops them,
// failing their requests, and the next request starts afresh. The first
// takes every request; a comparison is shared among as many as the browser
// offers cores (navigator.hardwareConcurrency, at most MOST_WORKERS), the
// others started when a comparison is first shared and kept until a Cancel.
export function restartable(name) {
  let workers = []; // promises of [worker, connection]
  let generation = 0; // the number of cancels so far
  function worker(i) {
    while (workers.length <= i) {
      const mine = generation;
      const started = startWorker(name).then((w) => {
        if (mine !== generation) {
          w.terminate();
          throw new Error('cancelled');
        }
        return [w, connect(w)];
      });
      started.catch(() => {}); // a cancel while starting fails the request, not the page
      workers.push(started);
    }
    return workers[i].then(([, connection]) => connection);
  }
  return {
    async call(op, args = {}, onProgress = null) {
      if (op === 'compare') {
        const count = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, MOST_WORKERS));
        return compareShared(worker, count, args);
      }
      return (await worker(0)).call(op, args, onProgress);
    },
    cancel() {
      ++generation;
      for (const started of workers) {
        started.then(([w, connection]) => {
          w.terminate();
          connection.fail(new Error('cancelled'));
        }, () => {});
      }
      workers = [];
    },
  };
}
