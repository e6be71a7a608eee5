// SPDX-License-Identifier: MIT
// The page's controls: the program chosen, the input file dropped, chosen
// or pasted (the last one given counts), and the run's results: the output
// file to download, a preview of it, the messages and the exit status.
const OUTPUT = { vision: "vision05.out", motif: "stdout.txt", conic: "conic03.out" };
const PREVIEW_LINES = 200;

const $ = (id) => document.getElementById(id);
const worker = new Worker("worker.js", { type: "module" });
let input = null; // { bytes, what } or null: no input file
let inputs = 0; // inputs given, and runs shown, counted for the page's test
let runs = 0;
let running = null; // the program of the run under way
let downloadUrl = null;

function program() {
  return document.querySelector('input[name="program"]:checked').value;
}

function setInput(bytes, what) {
  input = bytes === null ? null : { bytes, what };
  $("source").textContent =
    input === null
      ? "No input yet: the program runs without its input file."
      : `Input: ${what}, ${bytes.length} bytes.`;
  $("source").dataset.inputs = String(++inputs);
}

async function takeFile(file) {
  if (file === undefined) return;
  $("text").value = "";
  setInput(new Uint8Array(await file.arrayBuffer()), `the file ${file.name}`);
}

$("file").addEventListener("change", (e) => takeFile(e.target.files[0]));
$("text").addEventListener("input", (e) => {
  $("file").value = "";
  const text = e.target.value;
  setInput(text === "" ? null : new TextEncoder().encode(text), "the text pasted");
});
const drop = $("drop");
drop.addEventListener("dragover", (e) => {
  e.preventDefault();
  drop.classList.add("over");
});
drop.addEventListener("dragleave", () => drop.classList.remove("over"));
drop.addEventListener("drop", (e) => {
  e.preventDefault();
  drop.classList.remove("over");
  takeFile(e.dataTransfer.files[0]);
});

$("run").addEventListener("click", () => {
  $("run").disabled = true;
  $("run").textContent = "Running…";
  const bytes = input === null ? null : input.bytes.slice();
  running = program();
  worker.postMessage({ program: running, input: bytes });
});

worker.onmessage = ({ data }) => {
  if ("ready" in data) {
    $("run").disabled = !data.ready;
    $("run").textContent = data.ready ? "Run" : `The programs could not be loaded: ${data.error}`;
    return;
  }
  show(data);
  $("run").disabled = false;
  $("run").textContent = "Run";
};

// The first `lines` lines of `bytes`, and whether more follow.
function head(bytes, lines) {
  let end = 0;
  for (let k = 0; k < lines && end < bytes.length; k += 1) {
    const next = bytes.indexOf(10, end);
    end = next < 0 ? bytes.length : next + 1;
  }
  return [new TextDecoder().decode(bytes.subarray(0, end)), end < bytes.length];
}

function show({ status, trap, stderr, output, ms }) {
  const name = OUTPUT[running];
  const said = $("status");
  said.className = status === 0 ? "" : "failed";
  said.dataset.status = trap !== null ? "trap" : String(status);
  said.textContent =
    trap !== null
      ? `The program stopped abnormally: ${trap}`
      : `Exit status ${status} (${status === 0 ? "done" : "failed"}), computed here in ${ms.toFixed(0)} ms.`;
  if (downloadUrl !== null) URL.revokeObjectURL(downloadUrl);
  const link = $("download");
  if (output === null) {
    downloadUrl = null;
    link.removeAttribute("href");
    link.textContent = `No ${name} was written`;
    $("size").textContent = "";
    $("preview").textContent = "";
  } else {
    downloadUrl = URL.createObjectURL(new Blob([output], { type: "application/octet-stream" }));
    link.href = downloadUrl;
    link.download = name;
    link.textContent = `Download ${name}`;
    const [text, more] = head(output, PREVIEW_LINES);
    $("size").textContent = `(${output.length} bytes${more ? `, the first ${PREVIEW_LINES} lines below` : ""})`;
    $("preview").textContent = text + (more ? "…" : "");
  }
  $("messages").textContent = stderr === null ? "" : new TextDecoder().decode(stderr);
  const result = $("result");
  result.hidden = false;
  result.dataset.runs = String(++runs);
}
