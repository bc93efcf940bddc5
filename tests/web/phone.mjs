// Helpers for driving the browser build in Debian's headless chromium (tests/web, bench/web).
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { serve } from "../../web/serve.mjs";

// puppeteer-core is installed into web/node_modules (see web/package.json).
const require = createRequire(new URL("../../web/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");

/// The chromium to drive: $CHROMIUM, else the first chromium on PATH.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error("no chromium found on PATH (apt-get install chromium)");
}

/// Headless chromium with its own profile folder. Its sandbox cannot run as root, so only
/// then is it switched off.
export function launchPhone(profileFolder) {
  const args = [`--user-data-dir=${profileFolder}`, "--enable-unsafe-swiftshader", "--mute-audio",
                "--autoplay-policy=user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, protocolTimeout: 300000 });
}

/// Serves a page folder, counting the requests for each path.
export async function serveCounting(folder) {
  const requests = new Map();
  const { server, url } = await serve(folder, 0, (path) => requests.set(path, (requests.get(path) || 0) + 1));
  return { server, url, requests };
}

/// The page's address with the game's options as its query string ({autoplay: "", seed: 3}).
export function pageUrl(base, options = {}) {
  const query = Object.entries(options).map(([k, v]) => (v === "" ? k : `${k}=${encodeURIComponent(v)}`));
  return base + (query.length ? "?" + query.join("&") : "");
}

/// The page point (CSS pixels) of a point of the game's 1920x1080 canvas (centre origin, y up),
/// through the letterbox the game draws in the canvas element.
export async function canvasPoint(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / 1920, box.height / 1080);
  return { x: box.left + box.width / 2 + x * scale, y: box.top + box.height / 2 - y * scale };
}

/// Waits until the game's state (the page's `dorrikPage.state()`) satisfies `test`; the
/// state then, or null after `seconds`.
export async function waitForState(page, test, seconds) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const state = await page.evaluate(() =>
      window.dorrikPage && typeof dorrikPage.state === "function" && dorrikPage.firstFrameMs !== null
        ? dorrikPage.state() : null).catch(() => null);
    if (state && test(state)) return state;
    await new Promise((done) => setTimeout(done, 100));
  }
  return null;
}

/// Runs the game on the benchmark's fixed step (DORRIK_FIXED_STEP: 1/60 s of game time per
/// world frame, as many world frames per browser frame as fit in it), so a whole match takes
/// seconds instead of minutes. Call before the page loads: it sets the variable in the
/// game's environment from the page's `Module` as the page defines it.
export async function fastForward(page) {
  await page.evaluateOnNewDocument(() => {
    let module;
    Object.defineProperty(window, "Module", {
      configurable: true,
      get: () => module,
      set: (value) => {
        module = value;
        module.preRun = [].concat(module.preRun || [], () => { ENV.DORRIK_FIXED_STEP = "1"; });
      },
    });
  });
}
