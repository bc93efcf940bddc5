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
/// seconds instead of minutes. `environment` adds further variables of the game's environment
/// (DORRIK_HOLD_AFTER_TRICK: the table stops once that trick is kept, so a test acts on a
/// state, never on a moment). Call before the page loads: it sets them from the page's
/// `Module` as the page defines it, on every document the page loads.
export async function fastForward(page, environment = {}) {
  await page.evaluateOnNewDocument((environment) => {
    let module;
    Object.defineProperty(window, "Module", {
      configurable: true,
      get: () => module,
      set: (value) => {
        module = value;
        module.preRun = [].concat(module.preRun || [], () => { Object.assign(ENV, { DORRIK_FIXED_STEP: "1" }, environment); });
      },
    });
  }, environment);
}

/// The state of the page's sound (`suspended` until the browser lets it play, then `running`;
/// `none` before the game has opened its sound device), once `test` accepts it or after `seconds`.
export async function waitForAudio(page, test, seconds) {
  const until = Date.now() + seconds * 1000;
  let state = "none";
  while (Date.now() < until) {
    state = await page.evaluate(() => {
      const context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
      return context ? context.state : "none";
    }).catch(() => "none");
    if (test(state)) break;
    await new Promise((done) => setTimeout(done, 100));
  }
  return state;
}

/// Makes the page hidden or shown as the browser does when its tab or the whole browser goes
/// to the background and back: `document.hidden` and a `visibilitychange` event.
export async function setPageHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

/// Where the game's picture lies on the screen: from a screenshot (in device pixels), the 16:9
/// rectangle the view holds is expected centred and as large as fits. Every pixel outside it
/// must be black (the bars) and the picture must reach each of its four edges (some lit pixel
/// along each). `ok` says both hold; the rest says what was found.
export async function letterbox(page) {
  const shot = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (shot) => {
    const image = new Image();
    image.src = "data:image/png;base64," + shot;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext("2d", { willReadFrequently: true });
    g.drawImage(image, 0, 0);
    const W = image.width;
    const H = image.height;
    const pixels = g.getImageData(0, 0, W, H).data;
    const lit = (x, y) => {
      const i = (y * W + x) * 4;
      return Math.max(pixels[i], pixels[i + 1], pixels[i + 2]) > 12;
    };
    const scale = Math.min(W / 1920, H / 1080);
    const left = Math.round((W - 1920 * scale) / 2);
    const top = Math.round((H - 1080 * scale) / 2);
    const right = W - left;
    const bottom = H - top;
    const margin = 3;  // rounding of the picture's edge
    let litInBars = 0;
    for (let y = 0; y < H; y += 2) {
      for (let x = 0; x < W; x += 2) {
        const outside = x < left - margin || x >= right + margin || y < top - margin || y >= bottom + margin;
        if (outside && lit(x, y)) ++litInBars;
      }
    }
    const band = (fixed, from, to, vertical) => {
      let count = 0;
      for (let d = 0; d < 4; ++d) {
        for (let t = from; t < to; t += 2) {
          if (vertical ? lit(fixed + d, t) : lit(t, fixed + d)) ++count;
        }
      }
      return count;
    };
    const edges = {
      left: band(left + margin, top, bottom, true),
      right: band(right - margin - 4, top, bottom, true),
      top: band(top + margin, left, right, false),
      bottom: band(bottom - margin - 4, left, right, false),
    };
    const ok = litInBars === 0 && Object.values(edges).every((n) => n > 0);
    return { ok, screen: [W, H], picture: [left, top, right - left, bottom - top], litInBars, edges };
  }, shot);
}
