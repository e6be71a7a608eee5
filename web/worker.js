// SPDX-License-Identifier: MIT
// Runs one program on one input, as its console build runs in a folder of
// its own (wasi.js): the bytes it writes to its output file, standard
// output and standard error, and its exit status, are the console
// program's. Off the page's thread: a large input takes seconds.
import { runWasi } from "./wasi.js";

// Input and output file of each program; null: the answers go to standard output.
const FILES = {
  vision: ["vision05.in", "vision05.out"],
  motif: ["in.txt", null],
  conic: ["conic03.in", "conic03.out"],
};

// All three compiled at once, so that a later run needs no network.
const modules = Promise.all(
  Object.keys(FILES).map(async (program) => {
    const response = await fetch(`${program}.wasm`);
    if (!response.ok) throw new Error(`${program}.wasm: ${response.status} ${response.statusText}`);
    return [program, await WebAssembly.compile(await response.arrayBuffer())];
  }),
).then((pairs) => new Map(pairs));

modules.then(
  () => postMessage({ ready: true }),
  (e) => postMessage({ ready: false, error: String(e) }),
);

// { program, input: Uint8Array, or null for no input file } -> { status
// (null after a trap), trap, stdout, stderr, output: the output file's
// bytes or null, ms }.
self.onmessage = async ({ data: { program, input } }) => {
  const [inName, outName] = FILES[program];
  const files = new Map(input === null ? [] : [[inName, input]]);
  const start = performance.now();
  let reply;
  try {
    const r = await runWasi((await modules).get(program), { args: [program], files });
    const output = outName === null ? r.stdout : (r.files.get(outName) ?? null);
    reply = { status: r.status, trap: null, stdout: r.stdout, stderr: r.stderr, output };
  } catch (e) {
    // A trap: the console program would have crashed.
    reply = { status: null, trap: String(e), stdout: null, stderr: null, output: null };
  }
  postMessage({ ...reply, ms: performance.now() - start });
};
