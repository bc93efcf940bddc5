// Helpers for driving the browser build in Debian's headless chromium (tests/web, bench/web).
import { execFileSync, spawn } from "node:child_process";
import { createRequire } from "node:module";
import { serve } from "../../web/serve.mjs";

// puppeteer-core is installed into web/node_modules (see web/package.json).
const require = createRequire(new URL("../../web/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");

/// One line per check of a test run: "ok   NAME", or "FAIL NAME: DETAIL"; `ok` is returned.
let passed = 0;
let failed = 0;
export function check(name, ok, detail = "") {
  if (ok) {
    passed += 1;
    console.log(`ok   ${name}`);
  } else {
    failed += 1;
    console.log(`FAIL ${name}${detail ? ": " + detail : ""}`);
  }
  return ok;
}

/// Prints "N passed, N failed" and gives the run's exit status (0 when nothing failed).
export function finishChecks() {
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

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

/// Headless chromium with its own profile folder (and `extra` switches). Its sandbox cannot
/// run as root, so only then is it switched off.
export function launchPhone(profileFolder, extra = []) {
  const args = [`--user-data-dir=${profileFolder}`, "--enable-unsafe-swiftshader", "--mute-audio",
                "--autoplay-policy=user-gesture-required", ...extra];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, protocolTimeout: 300000 });
}

/// Serves a page folder, counting the requests for each path, the downloads (answers with
/// the file, not "304: you have it") and the bytes sent (`transferred.bytes`, which a test
/// may set back to 0), on `port` (0: a free one).
export async function serveCounting(folder, port = 0) {
  const requests = new Map();
  const downloads = new Map();
  const transferred = { bytes: 0 };
  const { server, url } = await serve(folder, port, (path) => requests.set(path, (requests.get(path) || 0) + 1),
    (path, bytes, status) => {
      transferred.bytes += bytes;
      if (status === 200) downloads.set(path, (downloads.get(path) || 0) + 1);
    });
  return { server, url, requests, downloads, transferred };
}

/// The page's address with the game's options as its query string ({autoplay: "", seed: 3}).
export function pageUrl(base, options = {}) {
  const query = Object.entries(options).map(([k, v]) => (v === "" ? k : `${k}=${encodeURIComponent(v)}`));
  return base + (query.length ? "?" + query.join("&") : "");
}

/// The page point (CSS pixels) of a point of the game's canvas (centre origin, y up): the
/// canvas fills the canvas element, 1920x1080 widened or heightened to its shape.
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

/// The page point (CSS pixels) at the centre of the hit area of the control named `name` (its
/// object's name, or "Parent/Name") in the game's layout report, or null while none is there.
export async function controlPoint(page, name) {
  const found = await page.evaluate((name) => {
    const layout = dorrikPage.state().layout;
    const control = layout && layout.controls.find((c) => c.name === name || c.path === name);
    if (!control) return null;
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.left + r.width / 2 + control.x * layout.pointsPerUnit,
      y: r.top + r.height / 2 - control.y * layout.pointsPerUnit };
  }, name).catch(() => null);
  return found;
}

/// The controls of the game's layout report (`state.layout`) as the screen has them: each hit
/// area in CSS pixels, cut to the view. `small` lists those under `least` pixels in either
/// direction, `overlapping` the pairs whose areas overlap (each then takes less than it seems).
export function touchTargets(layout, view, least = 44) {
  const k = layout.pointsPerUnit;
  const areas = layout.controls.map((c) => {
    const left = Math.max(view.width / 2 + (c.x - c.w / 2) * k, 0);
    const right = Math.min(view.width / 2 + (c.x + c.w / 2) * k, view.width);
    const top = Math.max(view.height / 2 - (c.y + c.h / 2) * k, 0);
    const bottom = Math.min(view.height / 2 - (c.y - c.h / 2) * k, view.height);
    return { name: c.path, left, right, top, bottom, w: right - left, h: bottom - top };
  });
  const round = (v) => Math.round(v * 10) / 10;
  const small = areas.filter((a) => a.w + 0.01 < least || a.h + 0.01 < least).map((a) => `${a.name} ${round(a.w)}x${round(a.h)}`);
  const overlapping = [];
  for (let i = 0; i < areas.length; ++i) {
    for (let j = i + 1; j < areas.length; ++j) {
      const a = areas[i];
      const b = areas[j];
      const w = Math.min(a.right, b.right) - Math.max(a.left, b.left);
      const h = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
      if (w > 0.5 && h > 0.5) overlapping.push(`${a.name} + ${b.name}`);
    }
  }
  return { count: areas.length, small, overlapping, ok: areas.length > 0 && small.length === 0 && overlapping.length === 0 };
}

/// Whether the game's picture fills the whole screen: from a screenshot (in device pixels),
/// the rows and columns along each edge that are wholly black (bars). `ok` says there are none
/// and that the picture is lit along each edge.
export async function screenBars(page) {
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
    // A bar is drawn pure black; the darkest art of the game is not.
    const lit = (x, y) => {
      const i = (y * W + x) * 4;
      return Math.max(pixels[i], pixels[i + 1], pixels[i + 2]) > 2;
    };
    const litRow = (y) => { for (let x = 0; x < W; x += 2) if (lit(x, y)) return true; return false; };
    const litColumn = (x) => { for (let y = 0; y < H; y += 2) if (lit(x, y)) return true; return false; };
    const count = (lines, test) => { let n = 0; while (n < lines.length && !test(lines[n])) ++n; return n; };
    const range = (from, to, step) => Array.from({ length: Math.abs(to - from) }, (_, i) => from + i * step);
    const bars = {
      top: count(range(0, H, 1), litRow),
      bottom: count(range(H - 1, -1, -1), litRow),
      left: count(range(0, W, 1), litColumn),
      right: count(range(W - 1, -1, -1), litColumn),
    };
    return { ok: Object.values(bars).every((n) => n === 0), screen: [W, H], bars };
  }, shot);
}

/// Starts the game server `executable` on a free loopback port with `args` (`--port 0 --bind
/// 127.0.0.1` come first); resolves once its first line says `listening on PORT`, to
/// { port, url, log, stop }: `log()` is what it wrote to standard error so far, `stop()` ends it
/// and resolves once it has exited. Rejects if it exits or says nothing within `seconds`.
export function startGameServer(executable, args = [], seconds = 20) {
  return new Promise((resolve, reject) => {
    const child = spawn(executable, ["--port", "0", "--bind", "127.0.0.1", ...args], { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    let err = "";
    const exited = new Promise((done) => child.once("exit", done));
    const stop = () => {
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
      return exited;
    };
    const timer = setTimeout(() => { stop(); reject(new Error(`${executable} did not start: ${err}`)); }, seconds * 1000);
    child.stderr.on("data", (chunk) => { err += chunk; });
    child.once("error", (e) => { clearTimeout(timer); reject(e); });
    child.once("exit", (code) => { clearTimeout(timer); reject(new Error(`${executable} exited (${code}): ${err}`)); });
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const listening = /^listening on (\d+)\n/.exec(out);
      if (listening) {
        clearTimeout(timer);
        const port = Number(listening[1]);
        resolve({ port, url: `ws://127.0.0.1:${port}`, log: () => err, stop });
      }
    });
  });
}
