// The browser build as a phone app, played by touch in Debian's headless chromium in a
// landscape phone viewport: what the first and second visits download, the installed page's
// manifest and worker, the splash ended by a tap, typing by touch (the Hi-Lo stake, the
// name), the privacy policy, the back gesture, vibration and the screen kept awake at the
// table, nothing lost when the page is closed while its saves are being copied, a whole match
// played offline, and a new version offered and taken.
//   node tests/web/app_test.mjs [PAGE_FOLDER]      (default build-web/page)
// Prints one line per check and "N passed, N failed"; exits non-zero on any failure.
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchPhone, pageUrl, waitForState, serveCounting, fastForward, controlPoint, check, finishChecks } from "./phone.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const source = process.argv[2] || join(root, "build-web", "page");
const kFirstVisitBytes = 2.4e6;
const kLaterVisitBytes = 100e3;


// The page is served from a copy, so that a new version of it can be made mid-test.
const scratch = await mkdtemp(join(tmpdir(), "dorrik-web-app-test-"));
const folder = join(scratch, "page");
await cp(source, folder, { recursive: true });
let served = await serveCounting(folder);
const { url, transferred } = served;
const browser = await launchPhone(join(scratch, "profile"));
const problems = [];
const left = [];  // the pages that asked before the player left them

/// A tab of the game in a landscape phone viewport, its problems gathered; the player
/// always leaves when asked, and the asking is recorded.
async function openTab(options = {}, { fast = true, environment = {} } = {}) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  if (fast) await fastForward(tab, environment);
  await tab.evaluateOnNewDocument(() => {
    // The phone's vibration, recorded; with `holdAtVibration` set, the game's frames stop there
    // (the match holds still at the player's turn).
    window.vibrations = [];
    Object.defineProperty(navigator, "vibrate", {
      configurable: true,
      value: (ms) => {
        window.vibrations.push(ms);
        if (window.holdAtVibration) Browser.mainLoop.pause();
        return true;
      },
    });
  });
  tab.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  // The page's own warnings (a copy to IndexedDB refused, the journal refused) and the game's
  // logged warnings and errors (its standard error reaches the console as warnings: a file that
  // could not be read or written, a result that could not be paid).
  tab.warnings = [];
  tab.on("console", (m) => {
    if (m.type() === "error") problems.push(`console error: ${m.text()}`);
    if (m.type() === "warn" && /^(dorrik:|warning: |error: )/.test(m.text())) tab.warnings.push(m.text());
  });
  tab.on("dialog", (dialog) => {
    left.push(dialog.type());
    dialog.accept();
  });
  tab.goOptions = options;
  return tab;
}
const state = (tab) => tab.evaluate(() => dorrikPage.state()).catch((e) => String(e));

/// Taps the game's object `name` where the game draws it until `goal(state)` holds (a tap
/// while a panel is still coming in may find nothing to press); the state then, or null.
async function tapOn(tab, name, goal, tries = 5) {
  for (let i = 0; i < tries; ++i) {
    const point = await tab.waitForFunction((n) => { const p = dorrikPage.locate(n); return p && p.reachable && p; },
      { timeout: 10000 }, name).then((h) => h.jsonValue()).catch(() => null);
    if (!point) return null;
    await tab.touchscreen.tap(point.x, point.y);
    const reached = await waitForState(tab, goal, 5);
    if (reached) return reached;
  }
  return null;
}
/// Taps the game's object `name` until the object `next` can be tapped; whether it came.
async function tapTo(tab, name, next, tries = 5) {
  for (let i = 0; i < tries; ++i) {
    const point = await tab.waitForFunction((n) => { const p = dorrikPage.locate(n); return p && p.reachable && p; },
      { timeout: 10000 }, name).then((h) => h.jsonValue()).catch(() => null);
    if (!point) return false;
    await tab.touchscreen.tap(point.x, point.y);
    const there = (n) => { const p = dorrikPage.locate(n); return p !== null && p.reachable; };
    if (await tab.waitForFunction(there, { timeout: 5000 }, next).then(() => true, () => false)) {
      return true;
    }
  }
  return false;
}

/// From the main menu to a card table: the kept match continued, else a quick play.
async function toTable(tab) {
  // A kept match is offered once the menu is in.
  const s = await waitForState(tab, (s) => s.scene === "MainMenu" && !s.consentDialog && (s.matchOffer || s.keptTricks < 0), 30);
  if (!s) return null;
  // An advertisement on the menu is closed first.
  for (let ads = 0; ads < 3 && (await state(tab)).adClosable; ++ads) await closeAd(tab);
  // An advertisement may come between the menu and the table: it is closed.
  const there = await tapOn(tab, (await state(tab)).matchOffer ? "ContinueMatchButton" : "QuickPlayButton",
    (s) => s.scene.startsWith("GamePlay_") || s.adClosable, 3);
  for (let ads = 0; there && ads < 3; ++ads) {
    const now = await waitForState(tab, (s) => s.scene.startsWith("GamePlay_") || s.adClosable, 30);
    if (!now || now.scene.startsWith("GamePlay_")) return now;
    await closeAd(tab, (s) => s.scene.startsWith("GamePlay_"));
  }
  return there && waitForState(tab, (s) => s.scene.startsWith("GamePlay_"), 10);
}

/// Closes the advertisement on screen by a tap on its close button, where the layout has it
/// (pinned to the corner of a screen of any shape).
async function closeAd(tab, goal = () => false) {
  const point = await controlPoint(tab, "CloseButton");
  if (point) await tab.touchscreen.tap(point.x, point.y);
  await waitForState(tab, (s) => !s.ad || goal(s), 10);
}

/// Plays on (the built-in player has the user's seat) until `goal` holds, closing ads and the
/// pause menu as a player would; the state then, or null.
async function playOn(tab, goal, seconds) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const s = await waitForState(tab, (s) => goal(s) || s.adClosable || (s.paused && !s.ad), seconds);
    if (!s || goal(s)) return s;
    if (s.adClosable) {
      await closeAd(tab, goal);
    } else {
      await tab.keyboard.press("Escape");
      await waitForState(tab, (s) => !s.paused, 5);
    }
  }
  return null;
}

try {
  // ---- The first visit: downloads, the loading bar, the installed page's parts.
  transferred.bytes = 0;
  let tab = await openTab({}, { fast: false });
  await tab.goto(url);
  let s = await waitForState(tab, (s) => s.scene === "SplashScreen", 30);
  check("the first visit shows the splash", s !== null, JSON.stringify(s));
  const bar = await tab.evaluate(() => document.getElementById("bar-fill").style.width);
  check("the loading bar filled over both downloads", parseFloat(bar) === 100, bar);
  // The splash ends at a tap (without one it shows for its designed time).
  await tab.touchscreen.tap(422, 195);
  s = await waitForState(tab, (s) => s.scene === "MainMenu", 10);
  check("a tap ends the splash: the main menu opens", s !== null, JSON.stringify(await state(tab)));
  const app = await tab.evaluate(() => ({ fullScreen: !!document.fullscreenElement, asked: dorrikPage.fullScreenAsked }));
  check("the first tap takes the whole screen", app.asked === true && app.fullScreen, JSON.stringify(app));
  const worker = await tab.waitForFunction(() => dorrikPage.offline === true, { timeout: 30000 }).then(() => true, () => false);
  check("the service worker keeps the build for offline play", worker);
  check(`the first visit transferred at most ${kFirstVisitBytes / 1e6} MB`, transferred.bytes <= kFirstVisitBytes,
    `${transferred.bytes} bytes`);
  console.log(`     first visit: ${(transferred.bytes / 1e6).toFixed(2)} MB transferred`);
  const cdp = await tab.createCDPSession();
  const installable = await cdp.send("Page.getInstallabilityErrors").catch((e) => ({ error: String(e) }));
  check("the browser finds the page installable", Array.isArray(installable.installabilityErrors) &&
    installable.installabilityErrors.length === 0, JSON.stringify(installable));
  const manifest = await cdp.send("Page.getAppManifest").catch((e) => ({ error: String(e) }));
  const parsed = JSON.parse(await (await fetch(new URL("manifest.webmanifest", url))).text());
  const sizes = (purpose) => parsed.icons.filter((i) => i.purpose === purpose).map((i) => i.sizes).sort().join(" ");
  check("the manifest reads without error: a name, landscape, full screen, icons of 192 and 512 px also maskable",
    Array.isArray(manifest.errors) && manifest.errors.length === 0 && parsed.name === "Dorrik Krosh" &&
      parsed.orientation === "landscape" && parsed.display === "fullscreen" &&
      sizes("any") === "192x192 512x512" && sizes("maskable") === "192x192 512x512",
    JSON.stringify({ errors: manifest.errors, parsed }));
  const icons = await tab.evaluate(async () => {
    const out = {};
    for (const link of document.querySelectorAll('link[rel="apple-touch-icon"], link[rel="icon"]')) {
      const response = await fetch(link.href);
      const image = await createImageBitmap(await response.blob());
      out[link.rel] = `${image.width}x${image.height}`;
    }
    return out;
  });
  check("the page has its icon and a touch icon of 180 px", icons.icon === "192x192" && icons["apple-touch-icon"] === "180x180",
    JSON.stringify(icons));
  const persisted = await tab.waitForFunction(() => typeof dorrikPage.storagePersisted === "boolean", { timeout: 10000 })
    .then(() => true, () => false);
  check("the page asks the browser to keep its storage", persisted);

  // ---- The privacy policy ships with the game.
  s = await waitForState(tab, (s) => s.consentDialog, 10);
  const opened = browser.waitForTarget((t) => t.url().endsWith("/privacy.html"), { timeout: 10000 }).catch(() => null);
  const point = await tab.waitForFunction(() => { const p = dorrikPage.locate("PrivacyPolicyButton"); return p && p.reachable && p; },
    { timeout: 10000 }).then((h) => h.jsonValue()).catch(() => null);
  if (point) await tab.touchscreen.tap(point.x, point.y);
  const policy = await opened;
  const policyPage = policy && (await policy.page());
  // The policy opens in a tab of its own, behind: it draws no frames, so its text is polled.
  const policyText = policyPage ? await policyPage.waitForFunction(() => document.querySelector("h1") &&
    document.querySelector("h1").textContent, { timeout: 10000, polling: 100 })
    .then((h) => h.jsonValue()).catch((e) => String(e)) : "";
  check("a tap on Privacy policy opens the policy that ships with the game", policyText === "Privacy policy",
    `${policy ? policy.url() : "no page opened"}: ${policyText}`);
  if (policyPage) await policyPage.close();
  s = await tapOn(tab, "AcceptButton", (s) => !s.consentDialog);
  check("a tap on Accept closes the consent", s !== null, JSON.stringify(await state(tab)));

  // ---- Typing by touch: the stake of Hi-Lo.
  await tapTo(tab, "HiLoButton", "StakeInput");
  const stakeShown = await tab.waitForFunction(() => dorrikPage.locate("StakeInput") !== null &&
    getComputedStyle(document.getElementById("typing")).display !== "none", { timeout: 10000 }).then(() => true, () => false);
  const coinsBefore = (await state(tab)).coins;
  let field = await tab.evaluate(() => {
    const r = document.getElementById("typing").getBoundingClientRect();
    const at = dorrikPage.locate("StakeInput");
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, at, mode: document.getElementById("typing").inputMode };
  });
  check("Hi-Lo's stake field has the page's text input over it, asking for digits",
    stakeShown && Math.abs(field.x - field.at.x) < 2 && Math.abs(field.y - field.at.y) < 2 && field.mode === "numeric",
    JSON.stringify(field));
  await tab.touchscreen.tap(field.x, field.y);
  const focused = await tab.waitForFunction(() => document.activeElement === document.getElementById("typing"),
    { timeout: 5000 }).then(() => true, () => false);
  check("a tap on the stake field raises the keyboard (its input takes the focus)", focused);
  await tab.keyboard.type("25");  // the phone's keyboard
  const typed = await tab.waitForFunction(() => {
    const t = document.getElementById("typing");
    return t.value === "25" && dorrikPage.locate("StakeInput") !== null;
  }, { timeout: 5000 }).then(() => true, () => false);
  s = await tapOn(tab, "StartHiLoButton", (s) => s.coins !== coinsBefore, 2);
  check("the typed stake starts Hi-Lo: the stake is taken from the coins", typed && s !== null && s.coins === coinsBefore - 25,
    JSON.stringify({ coinsBefore, now: await state(tab) }));
  await tab.keyboard.press("Escape");
  await tab.waitForFunction(() => !(dorrikPage.locate("StakeInput") || {}).reachable, { timeout: 10000 }).catch(() => {});

  // ---- Typing by touch: the name, through the profile panel.
  await tapTo(tab, "ProfileButton", "ChangeNameButton");
  await tapTo(tab, "ChangeNameButton", "NameInput");
  const nameField = await tab.waitForFunction(() => {
    const t = document.getElementById("typing");
    const r = t.getBoundingClientRect();
    return dorrikPage.locate("NameInput") && getComputedStyle(t).display !== "none" && t.inputMode === "text" &&
      { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, { timeout: 10000 }).then((h) => h.jsonValue()).catch(() => null);
  if (nameField) {
    await tab.touchscreen.tap(nameField.x, nameField.y);
    await tab.waitForFunction(() => document.activeElement === document.getElementById("typing"), { timeout: 5000 }).catch(() => {});
    await tab.evaluate(() => { document.getElementById("typing").select(); });
    await tab.keyboard.type("Зоя Ann");
    await tab.keyboard.press("Enter");  // the keyboard's Done
  }
  s = await waitForState(tab, (s) => s.name === "Зоя Ann", 10);
  check("a name typed by touch (Cyrillic and Latin) is the player's name", nameField !== null && s !== null,
    JSON.stringify({ nameField, now: await state(tab) }));
  await tab.close();

  // ---- A later visit: nearly nothing downloaded.
  transferred.bytes = 0;
  tab = await openTab({}, { fast: false });
  await tab.goto(url);
  s = await waitForState(tab, (s) => s.scene === "SplashScreen", 30);
  await tab.touchscreen.tap(422, 195);
  s = await waitForState(tab, (s) => s.scene === "MainMenu", 10);
  check(`a later visit transfers at most ${kLaterVisitBytes / 1e3} KB`, s !== null && transferred.bytes <= kLaterVisitBytes,
    `${transferred.bytes} bytes; ${JSON.stringify(s)}`);
  console.log(`     later visit: ${(transferred.bytes / 1e3).toFixed(1)} KB transferred`);
  await tab.close();

  // ---- At the table: the back gesture, vibration, the screen kept awake, leaving asks. The
  // table holds once its second trick is kept, so the match is still on when the player leaves.
  tab = await openTab({}, { environment: { DORRIK_HOLD_AFTER_TRICK: "2" } });
  await tab.goto(pageUrl(url, { autoplay: "", seed: 7 }));
  s = await waitForState(tab, (s) => s.scene === "MainMenu", 30);
  s = await tapOn(tab, "QuickPlayButton", (s) => s.scene.startsWith("GamePlay_"), 2);
  check("a tap on quick play opens a card table", s !== null, JSON.stringify(await state(tab)));
  const awake = await tab.waitForFunction(() => dorrikPage.wakeLock !== null, { timeout: 10000 }).then(() => true, () => false);
  check("at the table the screen is kept awake", awake);
  s = await playOn(tab, (s) => s.keptTricks >= 2 && !s.ad, 60);
  const vibrated = await tab.waitForFunction(() => window.vibrations.length > 0, { timeout: 30000 }).then(() => true, () => false);
  check("the player's turn vibrates the phone through the browser", vibrated);
  // The back gesture opens the pause menu, which holds the match where it is: leaving then
  // is leaving a match.
  const address = tab.url();
  await tab.goBack();
  s = await waitForState(tab, (s) => s.paused, 10);
  check("the back gesture is the game's back key: the match pauses and the page stays", s !== null && tab.url() === address,
    JSON.stringify({ address, now: tab.url(), state: await state(tab) }));
  const asked = left.length;
  const midMatch = !(await state(tab)).resultPanel;
  await tab.reload();
  check("leaving the page during a match asks first", midMatch && left.length === asked + 1 && left[asked] === "beforeunload",
    JSON.stringify({ midMatch, left }));
  s = await waitForState(tab, (s) => s.scene === "MainMenu" && s.matchOffer, 30);
  const awakeAtMenu = await tab.evaluate(() => dorrikPage.wakeLock === null);
  check("away from the table the screen may sleep again", s !== null && awakeAtMenu, JSON.stringify(s));
  // The match goes on in a tab whose table holds a trick later (however fast it plays, the
  // match is still on when the player goes back); closing the pause menu lets it run on.
  await tab.close({ runBeforeUnload: false });
  tab = await openTab({}, { environment: { DORRIK_HOLD_AFTER_TRICK: "3" } });
  await tab.goto(pageUrl(url, { autoplay: "", seed: 7 }));
  s = await toTable(tab);
  s = s && await playOn(tab, (s) => s.keptTricks >= 3 && !s.ad && !s.paused, 30);
  await tab.goBack();
  s = s && await waitForState(tab, (s) => s.paused, 10);
  await tab.goBack();
  s = s && await waitForState(tab, (s) => !s.paused, 10);
  check("a second back closes the pause menu again", s !== null && !s.resultPanel && tab.url() === address,
    JSON.stringify(await state(tab)));

  // ---- A close while the saves are being copied to IndexedDB loses nothing. At each moment
  // the game is held still (its frames stop) and the tab is closed; if the moment is inside
  // the copy's transaction, that transaction is also cut off as a closing browser cuts it. The
  // next tab must start from exactly what the game had written.
  // A moment is the start of a copy (the copies counted from the moment's arming) or a write
  // of a file inside one (the writes counted across copies, so that it always comes).
  const moments = [
    { name: "as the first copy starts", copy: 1, put: 0, cut: false },
    { name: "at the first file written", copy: 0, put: 1, cut: true },
    { name: "at the third file written", copy: 0, put: 3, cut: true },
    { name: "at the second file written, the copy left to run", copy: 0, put: 2, cut: false },
    { name: "as the second copy starts", copy: 2, put: 0, cut: false },
    { name: "at the fifth file written", copy: 0, put: 5, cut: true },
  ];
  for (const moment of moments) {
    await tab.evaluate((moment) => {
      // Counts the copies to IndexedDB and the writes of each; at the chosen moment stops the
      // game's frames and, once the frame under way has ended, notes what the game has on file.
      // A cut also ends the copy's transaction and every later one, as a closing browser does.
      const put = IDBObjectStore.prototype.put;
      const syncfs = FS.syncfs;
      window.heldAt = null;
      let copies = 0;
      let writes = 0;
      let held = false;
      let closed = false;
      const hold = (transaction) => {
        held = true;
        window.held = true;
        Browser.mainLoop.pause();
        setTimeout(() => { window.heldAt = dorrikPage.state(); }, 0);
        if (moment.cut) {
          closed = true;
          if (transaction) transaction.abort();
        }
      };
      FS.syncfs = function (populate, done) {
        if (closed) return undefined;  // never finishes: the page is going
        if (!populate) {
          copies += 1;
          if (copies === moment.copy && moment.put === 0 && !held) hold(null);
        }
        return syncfs.call(FS, populate, done);
      };
      // Once cut, requests are taken and never answered, as in a page that is going.
      const remove = IDBObjectStore.prototype.delete;
      IDBObjectStore.prototype.delete = function () {
        return closed ? {} : remove.apply(this, arguments);
      };
      IDBObjectStore.prototype.put = function () {
        if (closed) return {};
        const request = put.apply(this, arguments);
        writes += 1;
        if (moment.put > 0 && writes === moment.put && !held) hold(this.transaction);
        return request;
      };
    }, moment);
    // At the table: a copy after every trick.
    const atTable = (await state(tab)).scene.startsWith("GamePlay_") ? await state(tab) : await toTable(tab);
    let held = null;
    // The table may open with an advertisement (the match waits behind it). A fast machine
    // folds many saves into one copy, so a match may reach its result before the moment has
    // come: another match is then played.
    for (let turns = 0; held === null && turns < 8; ++turns) {
      const seen = await tab.waitForFunction(() => window.heldAt || (!window.held &&
        ((dorrikPage.state().adClosable && "ad") || (dorrikPage.state().resultPanel && "ended"))),
      { timeout: 60000, polling: 50 }).then((h) => h.jsonValue()).catch(() => null);
      if (seen === "ad") {
        await closeAd(tab);
      } else if (seen === "ended") {
        await tapOn(tab, "PlayAgain", (s) => !s.resultPanel || s.adClosable, 3);
      } else {
        held = seen;
        break;
      }
    }
    const closedWarnings = tab.warnings;
    await tab.close({ runBeforeUnload: false });
    tab = await openTab();
    await tab.goto(pageUrl(url, { autoplay: "", seed: 7 }));
    s = await waitForState(tab, (s) => s.scene === "MainMenu", 30);
    // A match that had ended (its result paid) is not offered again at the next start.
    const same = (a, b) => a && b && a.coins === b.coins && a.played === b.played && a.won === b.won &&
      a.lost === b.lost && (a.resultPanel ? !b.matchOffer : a.keptTricks === b.keptTricks) &&
      JSON.stringify(a.statistics) === JSON.stringify(b.statistics);
    check(`closed ${moment.name}, the next visit has the profile and the kept match as the game left them`,
      held !== null && same(held, s), JSON.stringify({ atTable, held, now: s, warnings: [closedWarnings, tab.warnings] }));
  }

  // ---- Offline: the server is gone; the page, the game and its data come from the phone,
  // and a whole match plays.
  served.server.closeAllConnections();
  await new Promise((done) => served.server.close(done));
  await tab.goto(pageUrl(url, { autoplay: "", seed: 11 }));
  s = await waitForState(tab, (s) => s.scene === "MainMenu" && (s.matchOffer || s.keptTricks < 0), 30);
  check("offline, the game loads again from the phone", s !== null, JSON.stringify(await state(tab)));
  const counted = s ? s.statistics.matches : -1;
  s = await toTable(tab);
  s = s && await playOn(tab, (s) => s.resultPanel, 150);
  check("offline, a whole match plays to its result and is counted",
    s !== null && s.resultPanel && s.statistics.matches === counted + 1, JSON.stringify({ counted, now: await state(tab) }));
  served = await serveCounting(folder, Number(new URL(url).port));

  // ---- A new version: the worker of a changed build is fetched beside the running one, the
  // player is told, and a tap on the notice loads the new version.
  const workerFile = join(folder, "sw.js");
  const newer = (await readFile(workerFile, "utf8")).replace(/const kBuild = "([0-9a-f]+)"/, 'const kBuild = "$1-next"');
  await writeFile(workerFile, newer);
  await rm(workerFile + ".br", { force: true });
  await rm(workerFile + ".gz", { force: true });
  await tab.goto(url);
  const notice = await tab.waitForFunction(() => {
    const b = document.getElementById("update");
    const r = b.getBoundingClientRect();
    return getComputedStyle(b).display !== "none" && { x: r.left + r.width / 2, y: r.top + r.height / 2, h: r.height };
  }, { timeout: 30000 }).then((h) => h.jsonValue()).catch(() => null);
  check("a new version is announced once it is ready", notice !== null && notice.h >= 44, JSON.stringify(notice));
  if (notice) {
    const reloaded = tab.waitForNavigation({ timeout: 30000 }).then(() => true, () => false);
    await tab.touchscreen.tap(notice.x, notice.y);
    const now = await reloaded && await tab.waitForFunction(async () => {
      const names = await caches.keys();
      return navigator.serviceWorker.controller && names.length === 1 && names[0].endsWith("-next") && names;
    }, { timeout: 30000 }).then((h) => h.jsonValue()).catch(() => null);
    check("a tap on the notice loads the new version, and only its files are kept", !!now, JSON.stringify(now));
  }
  check("no page error or console error", problems.length === 0, problems.join("; "));
} catch (error) {
  check("the test ran to its end", false, error.stack || String(error));
} finally {
  await browser.close();
  served.server.close();
  await rm(scratch, { recursive: true, force: true });
}
process.exit(finishChecks());
