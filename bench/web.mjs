// The browser build's figures: the sizes of what a phone downloads, and the time from
// navigation to the game's first frame in Debian's headless chromium on the loopback, in a
// landscape phone viewport. Each visit is a first one (a fresh browser context: no HTTP cache,
// nothing in IndexedDB), as a player opening the address for the first time.
//   node bench/web.mjs [PAGE_FOLDER] [VISITS]      (default build-web/page, 10)
// Prints one line per figure, `name: value unit`, as bench/run does. Exits non-zero when a
// visit shows no frame.
import { readFile, stat, mkdtemp, rm } from "node:fs/promises";
import { gzipSync, constants as zlib } from "node:zlib";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchPhone, serveCounting } from "../tests/web/phone.mjs";

const root = fileURLToPath(new URL("..", import.meta.url));
const folder = process.argv[2] || join(root, "build-web", "page");
const visits = Number(process.argv[3] || 10);
if (!Number.isInteger(visits) || visits < 1) {
  console.error(`bench/web.mjs: the number of visits must be a whole number from 1, got '${process.argv[3]}'`);
  process.exit(2);
}

function figure(name, value, unit) {
  console.log(`${name}: ${Number.isInteger(value) ? value : value.toFixed(1)} ${unit}`);
}

function percentile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * (sorted.length - 1)))];
}

// Sizes: the files as served, and gzipped at the level a web server would use for them.
for (const [name, file] of [["wasm", "dorrik.wasm"], ["js", "dorrik.js"], ["data", "dorrik.data"]]) {
  const bytes = await readFile(join(folder, file));
  figure(`web_${name}_kb`, Math.round(bytes.length / 1024), "KB");
  if (name !== "data") {
    figure(`web_${name}_gzip_kb`, Math.round(gzipSync(bytes, { level: zlib.Z_BEST_COMPRESSION }).length / 1024), "KB");
  }
}
figure("web_page_kb", Math.round((await stat(join(folder, "index.html"))).size / 1024), "KB");

// First frames: `dorrikPage.firstFrameMs` is the page's clock (milliseconds from navigation)
// when the game's first frame callback has drawn; `shownMs` the next animation frame, when the
// browser has put it on screen.
const scratch = await mkdtemp(join(tmpdir(), "dorrik-web-bench-"));
const { server, url } = await serveCounting(folder);
const browser = await launchPhone(join(scratch, "profile"));
const drawn = [];
const shown = [];
try {
  for (let i = 0; i < visits; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.evaluateOnNewDocument(() => {
      const hook = setInterval(() => {
        const page = window.dorrikPage;
        if (!page || page.benchHooked) return;
        page.benchHooked = true;
        clearInterval(hook);
        const onFirstFrame = page.onFirstFrame;
        page.onFirstFrame = function () {
          onFirstFrame.apply(page, arguments);
          requestAnimationFrame(() => { page.shownMs = performance.now(); });
        };
      }, 0);
    });
    await page.goto(url);
    const times = await page.waitForFunction(
      () => window.dorrikPage && dorrikPage.shownMs !== undefined &&
        { drawn: dorrikPage.firstFrameMs, shown: dorrikPage.shownMs }, { timeout: 30000, polling: 50 })
      .then((handle) => handle.jsonValue())
      .catch(() => null);
    await context.close();
    if (!times) {
      console.error(`bench/web.mjs: visit ${i + 1} showed no frame within 30 s`);
      process.exitCode = 1;
      break;
    }
    drawn.push(times.drawn);
    shown.push(times.shown);
  }
} finally {
  await browser.close();
  server.close();
  await rm(scratch, { recursive: true, force: true });
}
if (drawn.length === visits) {
  figure("web_first_frame_ms_p50", percentile(drawn, 0.5), "ms");
  figure("web_first_frame_ms_max", Math.max(...drawn), "ms");
  figure("web_first_frame_shown_ms_p50", percentile(shown, 0.5), "ms");
  figure("web_first_frame_shown_ms_max", Math.max(...shown), "ms");
  figure("web_visits", visits, "visits");
}
