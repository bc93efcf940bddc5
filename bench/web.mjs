// The browser build's figures: the sizes of what a phone downloads (the files, and what a
// first and a later visit transfer), the time from navigation to the game's first frame and
// to its main menu when the splash is tapped away at once, in Debian's headless chromium on the
// loopback, in a landscape phone viewport. Each visit is a first one (a fresh browser context: no HTTP cache,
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
const { server, url, transferred } = await serveCounting(folder);
const browser = await launchPhone(join(scratch, "profile"));
const drawn = [];
const shown = [];
const menus = [];
const firstBytes = [];
const laterBytes = [];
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
    transferred.bytes = 0;
    await page.goto(url);
    const times = await page.waitForFunction(
      () => window.dorrikPage && dorrikPage.shownMs !== undefined &&
        { drawn: dorrikPage.firstFrameMs, shown: dorrikPage.shownMs }, { timeout: 30000, polling: 50 })
      .then((handle) => handle.jsonValue())
      .catch(() => null);
    // The first usable screen: the splash tapped away as soon as it shows, the menu's scene in.
    if (times) {
      await page.touchscreen.tap(422, 195);
      const menu = await page.waitForFunction(() => dorrikPage.menuMs !== null && dorrikPage.menuMs,
        { timeout: 30000, polling: 50 }).then((h) => h.jsonValue()).catch(() => null);
      if (menu !== null) menus.push(menu);
      // What the visit downloaded, once the worker has kept the build; then a later visit.
      await page.waitForFunction(() => dorrikPage.offline === true, { timeout: 30000 }).catch(() => {});
      firstBytes.push(transferred.bytes);
      transferred.bytes = 0;
      await page.reload();
      await page.waitForFunction(() => window.dorrikPage && dorrikPage.firstFrameMs !== null, { timeout: 30000 }).catch(() => {});
      laterBytes.push(transferred.bytes);
    }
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
  figure("web_menu_after_splash_tap_ms_p50", percentile(menus, 0.5), "ms");
  figure("web_menu_after_splash_tap_ms_max", Math.max(...menus), "ms");
  figure("web_first_visit_kb", Math.round(percentile(firstBytes, 0.5) / 1024), "KB");
  figure("web_later_visit_kb", Math.round(Math.max(...laterBytes) / 1024), "KB");
  figure("web_visits", visits, "visits");
}
