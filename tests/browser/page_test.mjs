// SPDX-License-Identifier: MIT
// The page in a real browser: headless Chromium, driven by puppeteer-core,
// loads the page from a loopback server and runs each case of a manifest
// as a user would (the program chosen, the input given as a file chosen,
// dropped or pasted, Run clicked, the output file downloaded); the file
// downloaded, the messages shown and the exit status must be the expected
// ones (the x86-64 build's, written by scripts/browser-check) byte for byte.
// The runs are made with the network off, once the page has loaded.
//
//   node page_test.mjs PAGE_FOLDER MANIFEST.json [--screenshot FILE.png]
//
// MANIFEST: [{ name, program, input: file or null, how: "file" | "drop" |
// "paste", status, stderr: file, output: file or null, screenshot: bool }].
// Chromium is `chromium` on PATH, or the CHROMIUM setting. Exit status 1 when
// any case differs, each named.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import puppeteer from "puppeteer-core";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

function serve(folder) {
  const server = createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = resolve(folder, "." + (name.endsWith("/") ? `${name}index.html` : name));
    if (!file.startsWith(resolve(folder))) return res.writeHead(403).end();
    try {
      const body = readFileSync(file);
      res.writeHead(200, { "content-type": TYPES[extname(file)] ?? "application/octet-stream" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  const found = spawnSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).stdout.trim();
  if (!found) throw new Error("no chromium on PATH (set CHROMIUM to the browser to use)");
  return found;
}

// The first place two byte strings differ, said shortly.
function difference(want, got) {
  let k = 0;
  while (k < want.length && k < got.length && want[k] === got[k]) k += 1;
  return `${want.length} bytes expected, ${got.length} got, first difference at byte ${k}`;
}

async function main() {
  const [folder, manifestPath, ...rest] = process.argv.slice(2);
  const shot = rest[0] === "--screenshot" ? rest[1] : null;
  const cases = JSON.parse(readFileSync(manifestPath, "utf8"));
  const server = await serve(folder);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const downloads = mkdtempSync(join(tmpdir(), "page-downloads-"));
  // Chromium refuses to start as root with its sandbox; only then is it off.
  const root = process.getuid?.() === 0;
  const browser = await puppeteer.launch({
    executablePath: chromium(),
    headless: true,
    args: [
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      ...(root ? ["--no-sandbox"] : []),
    ],
  });
  const failures = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 1000 });
    const cdp = await browser.target().createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", {
      behavior: "allowAndName",
      downloadPath: downloads,
      eventsEnabled: true,
    });
    const finished = new Map(); // guid -> { state }
    cdp.on("Browser.downloadProgress", (e) => {
      if (e.state !== "inProgress") finished.set(e.guid, e.state);
    });
    let guids = [];
    cdp.on("Browser.downloadWillBegin", (e) => guids.push(e.guid));
    page.on("pageerror", (e) => failures.push(`the page: ${e.message}`));

    await page.goto(url);
    await page.waitForFunction(() => {
      const b = document.getElementById("run");
      return !b.disabled || b.textContent.startsWith("The programs could not");
    });
    const ready = await page.$eval("#run", (b) => !b.disabled);
    if (!ready) throw new Error(await page.$eval("#run", (b) => b.textContent));
    // Once loaded, the page needs no network: every run below is made offline.
    await page.setOfflineMode(true);

    let runs = 0;
    for (const c of cases) {
      await page.click(`input[name="program"][value="${c.program}"]`);
      const bytes = c.input === null ? null : readFileSync(c.input);
      const given = await page.$eval("#source", (p) => p.dataset.inputs ?? "0");
      if (c.how === "file" && bytes !== null) {
        const chooser = await page.$("#file");
        await chooser.uploadFile(c.input);
      } else if (c.how === "drop" && bytes !== null) {
        await page.$eval(
          "#drop",
          (drop, data, name) => {
            const transfer = new DataTransfer();
            transfer.items.add(new File([Uint8Array.from(data)], name));
            drop.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
          },
          [...bytes],
          c.name,
        );
      } else {
        // Pasted, or no input at all (the text emptied, the file cleared).
        await page.$eval(
          "#text",
          (text, value) => {
            text.value = value;
            text.dispatchEvent(new Event("input", { bubbles: true }));
          },
          bytes === null ? "" : bytes.toString("utf8"),
        );
      }
      await page.waitForFunction((n) => document.getElementById("source").dataset.inputs !== n,
        { timeout: 60000 }, given);
      const said = await page.$eval("#source", (p) => p.textContent);
      const wantSaid = bytes === null ? "No input" : `${bytes.length} bytes`;
      if (!said.includes(wantSaid)) {
        failures.push(`${c.program} on its ${c.name}: the page took "${said}"`);
        continue;
      }
      await page.click("#run");
      runs += 1;
      await page.waitForFunction((n) => document.getElementById("result").dataset.runs === String(n),
        { timeout: 600000 }, runs);

      const what = `${c.program} on its ${c.name}`;
      const status = await page.$eval("#status", (p) => p.dataset.status);
      if (status !== String(c.status)) failures.push(`${what}: exit status ${status}, expected ${c.status}`);
      const messages = Buffer.from(await page.$eval("#messages", (p) => p.textContent), "utf8");
      const wantMessages = readFileSync(c.stderr);
      if (!messages.equals(wantMessages)) {
        failures.push(`${what}: other messages: ${difference(wantMessages, messages)}: ` +
          JSON.stringify(messages.toString().slice(0, 160)));
      }
      const href = await page.$eval("#download", (a) => a.getAttribute("href"));
      if (c.output === null) {
        if (href !== null) failures.push(`${what}: an output file to download, expected none`);
      } else if (href === null) {
        failures.push(`${what}: no output file to download`);
      } else {
        guids = [];
        await page.click("#download");
        const deadline = Date.now() + 120000;
        while ((guids.length === 0 || !finished.has(guids[0])) && Date.now() < deadline) {
          await new Promise((ok) => setTimeout(ok, 20));
        }
        if (guids.length === 0 || finished.get(guids[0]) !== "completed") {
          failures.push(`${what}: the download did not complete`);
        } else {
          const got = readFileSync(join(downloads, guids[0]));
          const want = readFileSync(c.output);
          if (!got.equals(want)) failures.push(`${what}: other output: ${difference(want, got)}`);
          rmSync(join(downloads, guids[0]));
        }
      }
      if (shot !== null && c.screenshot) await page.screenshot({ path: shot, fullPage: true });
    }
    console.log(`page test: ${cases.length} runs in ${await browser.version()}, ` +
      `${failures.length === 0 ? "all as expected" : `${failures.length} differences`}`);
  } finally {
    await browser.close();
    server.close();
    rmSync(downloads, { recursive: true, force: true });
  }
  for (const f of failures) console.log(`  ${f}`);
  return failures.length === 0 ? 0 : 1;
}

main().then(
  (status) => {
    process.exitCode = status;
  },
  (e) => {
    console.error(`page test: ${e.stack ?? e}`);
    process.exitCode = 2;
  },
);
