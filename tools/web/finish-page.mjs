// Finishes the page folder after the game is linked into it (dorrik.js, dorrik.wasm,
// dorrik.data): copies the page's own files and icons beside them, writes into index.html
// the sizes of the game's files (the loading bar counts against them) and into the service
// worker the build's name and its files, and writes a brotli (.br) and a gzip (.gz) copy of
// every file that shrinks, for the server to send as they are.
//   node tools/web/finish-page.mjs PAGE_FOLDER WEB_SOURCE_FOLDER ICON_FOLDER
import { createHash } from "node:crypto";
import { copyFileSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const [page, source, icons] = process.argv.slice(2);
if (!page || !source || !icons) {
  console.error("usage: finish-page.mjs PAGE_FOLDER WEB_SOURCE_FOLDER ICON_FOLDER");
  process.exit(2);
}

const kGameFiles = ["dorrik.js", "dorrik.wasm", "dorrik.data"];
const kShipped = ["privacy.html", "manifest.webmanifest"];
const kCompressed = new Set([".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".svg"]);

// What an earlier build left that this one does not make again.
for (const name of readdirSync(page)) {
  if (name.endsWith(".br") || name.endsWith(".gz") || name.endsWith(".png")) rmSync(join(page, name));
}

const sizes = Object.fromEntries(kGameFiles.map((name) => [name, statSync(join(page, name)).size]));
const html = readFileSync(join(source, "index.html"), "utf8");
if (!html.includes("\"@GAME_FILE_SIZES@\"")) throw new Error("index.html has no place for the game's file sizes");
writeFileSync(join(page, "index.html"), html.replace("\"@GAME_FILE_SIZES@\"", JSON.stringify(sizes)));
for (const name of kShipped) copyFileSync(join(source, name), join(page, name));
for (const name of readdirSync(icons)) {
  if (name.endsWith(".png")) copyFileSync(join(icons, name), join(page, name));
}

// The build's name comes from everything the service worker keeps, so a change of any file
// is a new version; the worker's own text then changes and the browser installs it.
const kept = readdirSync(page).filter((name) => !name.endsWith(".br") && !name.endsWith(".gz") && name !== "sw.js").sort();
const digest = createHash("sha256");
for (const name of kept) digest.update(name).update("\0").update(readFileSync(join(page, name)));
const build = digest.digest("hex").slice(0, 16);
const worker = readFileSync(join(source, "sw.js"), "utf8");
if (!worker.includes("\"@BUILD@\"") || !worker.includes("\"@FILES@\"")) throw new Error("sw.js has no place for the build");
const files = ["./", ...kept.filter((name) => name !== "index.html")];
writeFileSync(join(page, "sw.js"), worker.replace("\"@BUILD@\"", JSON.stringify(build)).replace("\"@FILES@\"", JSON.stringify(files)));

let plain = 0;
let brotli = 0;
for (const name of readdirSync(page)) {
  const ext = name.slice(name.lastIndexOf("."));
  const body = readFileSync(join(page, name));
  plain += body.length;
  if (!kCompressed.has(ext)) {
    brotli += body.length;
    continue;
  }
  const br = brotliCompressSync(body, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length,
              [constants.BROTLI_PARAM_LGWIN]: 24 },
  });
  const gz = gzipSync(body, { level: 9 });
  if (br.length < body.length) writeFileSync(join(page, name + ".br"), br);
  if (gz.length < body.length) writeFileSync(join(page, name + ".gz"), gz);
  brotli += Math.min(br.length, body.length);
}
console.log(`page ${basename(page)}: build ${build}, ${(plain / 1e6).toFixed(2)} MB, ${(brotli / 1e6).toFixed(2)} MB with brotli`);
