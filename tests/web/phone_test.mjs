// The browser build played by touch in Debian's headless chromium, in a landscape phone
// viewport: the consent is accepted by a tap, quick play opens an autoplayed match that runs
// to its result panel, and after a reload the profile (coins, matches played) and the consent
// answer are still there. Writes the result panel as web_phone.png, and the main menu at 20:9,
// 16:9 and 4:3 as web_20x9.png, web_16x9.png and web_4x3.png, beside the page folder (into
// docs/screenshots with DORRIK_UPDATE_SCREENSHOTS=1).
//   node tests/web/phone_test.mjs [PAGE_FOLDER]      (default build-web/page)
// Prints one line per check and "N passed, N failed"; exits non-zero on any failure.
import { mkdir, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import {
  launchPhone, pageUrl, canvasPoint, controlPoint, waitForState, waitForAudio, serveCounting, fastForward, setPageHidden,
  screenBars, touchTargets, check, finishChecks,
} from "./phone.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const folder = process.argv[2] || join(root, "build-web", "page");
const screenshot = process.env.DORRIK_UPDATE_SCREENSHOTS === "1"
  ? join(root, "docs", "screenshots", "web_phone.png") : join(folder, "..", "web_phone.png");
const shapesFolder = process.env.DORRIK_UPDATE_SCREENSHOTS === "1" ? join(root, "docs", "screenshots")
  : join(folder, "..");



const scratch = await mkdtemp(join(tmpdir(), "dorrik-web-test-"));
const { server, url, downloads } = await serveCounting(folder);
const browser = await launchPhone(join(scratch, "profile"));
const problems = [];
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  // The table stops once its first trick is kept, so the page is hidden and reloaded at that
  // trick however fast the match runs; the continued match plays on past it.
  await fastForward(page, { DORRIK_HOLD_AFTER_TRICK: "1" });
  page.on("response", (r) => { if (r.status() >= 400) problems.push(`${r.status()} for ${r.url()}`); });
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(`console error: ${m.text()}`);
  });
  // Leaving during a match asks first; the player here always leaves.
  page.on("dialog", (dialog) => dialog.accept());

  // A first visit: the privacy question, answered by a tap on Accept.
  await page.goto(pageUrl(url, { autoplay: "", seed: 3 }));
  let state = await waitForState(page, (s) => s.consentDialog, 20);
  check("the first visit asks for consent", state && state.consentDialog, JSON.stringify(state));
  const fresh = state;
  // A phone's browser lets a page make sound only after a touch. Headless chromium does not
  // hold it back, so the test holds the game's sound as a phone would, before the first touch.
  const audioBefore = await waitForAudio(page, (s) => s !== "none", 10);
  await page.evaluate(() => Module.SDL2.audioContext.suspend()).catch(() => {});
  check("the game's sound is there, held until a touch",
    audioBefore !== "none" && (await waitForAudio(page, (s) => s === "suspended", 5)) === "suspended", audioBefore);
  let point = await canvasPoint(page, 250, -260);
  await page.touchscreen.tap(point.x, point.y);
  state = await waitForState(page, (s) => s.scene === "MainMenu" && !s.consentDialog, 10);
  check("a tap on Accept closes the dialog", state !== null, JSON.stringify(await page.evaluate(() => dorrikPage.state())));
  const audioAfter = await waitForAudio(page, (s) => s === "running", 5);
  check("the first touch starts the sound", audioAfter === "running", audioAfter);

  // Quick play: the loading screen, then the table, where the built-in player plays the user's cards.
  point = await canvasPoint(page, 0, -262);
  await page.touchscreen.tap(point.x, point.y);
  state = await waitForState(page, (s) => s.scene.startsWith("GamePlay_"), 20);
  check("a tap on quick play opens a card table", state !== null, JSON.stringify(await page.evaluate(() => dorrikPage.state())));
  // The page hidden mid-match (another tab, the phone's home screen): the match waits behind
  // its pause menu and the profile goes to IndexedDB; shown again, the menu is still there,
  // and the page's back key (Escape) closes it.
  const synced = await page.evaluate(() => dorrikPage.syncedCount);
  await setPageHidden(page, true);
  state = await waitForState(page, (s) => s.inBackground, 5);
  check("a hidden page pauses the match", state !== null && (state.paused || state.resultPanel), JSON.stringify(state));
  const savedOnHide = await page.waitForFunction((n) => dorrikPage.syncedCount > n && !dorrikPage.syncing,
    { timeout: 10000 }, synced).then(() => true).catch(() => false);
  check("going to the background writes the data folder to IndexedDB", savedOnHide);
  await setPageHidden(page, false);
  state = await waitForState(page, (s) => !s.inBackground, 5);
  check("shown again the pause menu is there", state !== null && (state.paused || state.resultPanel), JSON.stringify(state));

  // The state once the control `name` is on screen and has stopped moving (its panel has come
  // in), else null after `seconds`.
  async function atRest(tab, name, seconds = 10) {
    const until = Date.now() + seconds * 1000;
    let last = null;
    while (Date.now() < until) {
      const s = await waitForState(tab, (s) => s.layout.controls.some((c) => c.name === name), 1);
      const c = s && s.layout.controls.find((c) => c.name === name);
      if (c && last && c.x === last.x && c.y === last.y) return s;
      last = c;
      await new Promise((done) => setTimeout(done, 150));
    }
    return null;
  }

  // Play goes on as a player would until `goal` holds (the state then, else null): an
  // advertisement (the table may open with one) is closed by a tap on its close button once
  // that is there, and the pause menu by the page's back key, Escape.
  let adsClosed = 0;
  let escapeClosedMenu = null;
  async function playOn(goal, seconds, tab = page) {
    const until = Date.now() + seconds * 1000;
    let state = null;
    while (Date.now() < until) {
      state = await waitForState(tab, (s) => goal(s) || s.adClosable || (s.paused && !s.ad), 60);
      if (!state || goal(state)) break;
      if (state.adClosable) {
        if (adsClosed === 5) break;
        const point = await controlPoint(tab, "CloseButton");
        if (!point) break;
        await tab.touchscreen.tap(point.x, point.y);
        if (!(await waitForState(tab, (s) => !s.ad || goal(s), 10))) break;  // the tap missed
        adsClosed += 1;
        continue;
      }
      await tab.keyboard.press("Escape");
      const closed = await waitForState(tab, (s) => !s.paused, 5);
      if (escapeClosedMenu === null) escapeClosedMenu = closed !== null;
      if (!closed) break;
    }
    return state && goal(state) ? state : null;
  }

  // The match is kept in the data folder after every trick. The player leaves for the phone's
  // home screen and the browser drops the page; loaded again, the main menu offers to continue
  // the match, and a tap on "Continue match" goes on from the trick it had reached.
  state = await playOn((s) => s.keptTricks >= 1 || s.resultPanel, 60);
  check("the match in progress is kept after its first trick, and the table holds there",
    state !== null && state.keptTricks === 1 && !state.resultPanel,
    JSON.stringify(await page.evaluate(() => dorrikPage.state())));
  let visits = 1;
  if (state && state.keptTricks >= 1) {
    await setPageHidden(page, true);
    await page.waitForFunction(() => dorrikPage.state().inBackground && !dorrikPage.syncing, { timeout: 10000 });
    const kept = (await page.evaluate(() => dorrikPage.state())).keptTricks;
    await page.reload();
    visits += 1;
    state = await waitForState(page, (s) => s.scene === "MainMenu" && s.matchOffer, 20);
    check("loaded again, the main menu offers to continue the interrupted match",
      state !== null && !state.consentDialog && state.keptTricks === kept,
      `${kept} tricks kept; ` + JSON.stringify(await page.evaluate(() => dorrikPage.state())));
    point = await canvasPoint(page, 245, -190);
    await page.touchscreen.tap(point.x, point.y);
    // The table's scene is in a frame before the kept match is put back on it.
    state = await waitForState(page, (s) => s.scene.startsWith("GamePlay_") && s.resumed, 20);
    check("a tap on Continue match puts the table back as it was left", state !== null && state.resumed,
      JSON.stringify(await page.evaluate(() => dorrikPage.state())));
  }

  // On to the result.
  state = await playOn((s) => s.resultPanel, 150);
  check("Escape is the back key: it closes the pause menu", escapeClosedMenu === true,
    JSON.stringify(await page.evaluate(() => dorrikPage.state())));
  const ended = state && state.resultPanel ? state : null;
  if (!ended && process.env.DORRIK_WEB_DEBUG) await page.screenshot({ path: process.env.DORRIK_WEB_DEBUG });
  check("the autoplayed match reaches its result panel", ended !== null && ended.resultPanel,
    `${adsClosed} ads closed; ` + JSON.stringify(await page.evaluate(() => dorrikPage.state())));
  if (ended) {
    check("the match is counted in the profile", ended.played === fresh.played + 1 && ended.won + ended.lost === 1,
      JSON.stringify(ended));
    await new Promise((done) => setTimeout(done, 1500));  // the panel's entrance settles
    await page.screenshot({ path: screenshot });
    // The result panel on a small phone takes a finger too.
    await page.setViewport({ width: 740, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    state = await waitForState(page, (s) => Math.abs(s.layout.canvas[0] - 2220) < 1, 5) && await atRest(page, "PlayAgain");
    const resultTargets = state && touchTargets(state.layout, { width: 740, height: 360 });
    check("740x360: every control of the result panel is a finger's size, its labels at least 11 CSS pixels and inside their boxes",
      resultTargets !== null && resultTargets.ok && state.layout.smallestTextPoints >= 11 &&
        state.layout.overflowingTexts.length === 0,
      JSON.stringify(state && { resultTargets, smallest: state.layout.smallestTextPoints, overflowing: state.layout.overflowingTexts }));
  }
  // Every save has reached IndexedDB before the page goes.
  await page.waitForFunction(() => !dorrikPage.syncing, { timeout: 10000 });

  // A reload starts the game afresh from what the browser kept.
  await page.reload();
  visits += 1;
  state = await waitForState(page, (s) => s.scene === "MainMenu", 20);
  check("after a reload the main menu opens without asking again", state !== null && !state.consentDialog,
    JSON.stringify(state));
  if (state && ended) {
    check("after a reload coins and matches played are kept",
      state.coins === ended.coins && state.played === ended.played && state.won === ended.won, JSON.stringify(state));
    check("after a reload the statistics are kept, the match counted once",
      state.statistics.matches === fresh.statistics.matches + 1 &&
        JSON.stringify(state.statistics) === JSON.stringify(ended.statistics) && state.keptTricks === -1,
      JSON.stringify({ fresh: fresh.statistics, ended: ended.statistics, now: state.statistics }));
  }
  check(`each file of the game was downloaded once in ${visits} visits: the later ones load it from the phone`,
    ["/dorrik.wasm", "/dorrik.data", "/dorrik.js"].every((f) => downloads.get(f) === 1),
    JSON.stringify(Object.fromEntries(downloads)));

  // The page itself: no scrolling, a canvas filling the view with the game's picture widened or
  // heightened to the view's shape (no bars), a request to turn in portrait.
  await mkdir(shapesFolder, { recursive: true });
  const shapes = { "844x390": null, "800x360": "web_20x9.png", "640x360": "web_16x9.png", "1024x768": "web_4x3.png",
    "915x412": null };
  for (const [width, height] of Object.keys(shapes).map((k) => k.split("x").map(Number))) {
    await page.setViewport({ width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const layout = await page.waitForFunction((w, h) => {
      const canvas = document.getElementById("canvas");
      const c = canvas.getBoundingClientRect();
      // The drawing buffer follows the view at the screen's density (a frame or two later).
      if (canvas.width !== w * devicePixelRatio || canvas.height !== h * devicePixelRatio) return false;
      return { w: c.width, h: c.height, scrollW: document.documentElement.scrollWidth,
        scrollH: document.documentElement.scrollHeight, turn: getComputedStyle(document.getElementById("turn")).display };
    }, { timeout: 5000 }, width, height).then((handle) => handle.jsonValue()).catch(() => null);
    check(`${width}x${height}: the canvas fills the view at the screen's density and nothing scrolls`,
      layout !== null && layout.w === width && layout.h === height && layout.scrollW <= width &&
        layout.scrollH <= height && layout.turn === "none", JSON.stringify(layout));
    // The game has laid the screen out for the new size once its report says so.
    const laidOut = await waitForState(page, (s) => s.layout &&
      Math.abs(s.layout.canvas[0] / s.layout.canvas[1] - width / height) < 0.01, 5);
    const bars = await screenBars(page);
    check(`${width}x${height}: the picture fills the screen with no black bars`, laidOut !== null && bars.ok,
      JSON.stringify({ bars, layout: laidOut && laidOut.layout.canvas }));
    const shot = shapes[`${width}x${height}`];
    if (shot) await page.screenshot({ path: join(shapesFolder, shot) });
  }
  // A small phone (740x360): every control of the main menu takes a finger (44 CSS pixels each
  // way, no two sharing an area), and controls pinned to the left keep clear of a notch there.
  await page.setViewport({ width: 740, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  state = await waitForState(page, (s) => s.layout && Math.abs(s.layout.canvas[0] - 2220) < 1, 5);
  const menuTargets = state && touchTargets(state.layout, { width: 740, height: 360 });
  check("740x360: every control of the main menu is a finger's size", menuTargets !== null && menuTargets.ok,
    JSON.stringify(menuTargets));
  const labelPoints = (s) => s && s.layout.smallestTextPoints;
  check("740x360: no label of the main menu is drawn under 11 CSS pixels or beyond its box",
    labelPoints(state) >= 11 && state.layout.overflowingTexts.length === 0,
    JSON.stringify(state && { smallest: labelPoints(state), overflowing: state.layout.overflowingTexts }));
  const profileAt = (s) => s.layout.controls.find((c) => c.name === "ProfileButton");
  await page.evaluate(() => { dorrikPage.safeArea = { left: 40, right: 0, top: 0, bottom: 0 }; });
  const notched = await waitForState(page, (s) => s.layout && s.layout.safeArea[0] > 0, 5);
  const bare = state && profileAt(state);
  const clear = notched && profileAt(notched);
  check("a notch on the left moves the controls pinned there out of its way",
    bare && clear && Math.abs((clear.x - bare.x) * notched.layout.pointsPerUnit - 40) < 1, JSON.stringify({ bare, clear }));
  await page.evaluate(() => dorrikPage.measureSafeArea());
  // The settings open in two columns of rows a finger high.
  const settingsAt = await controlPoint(page, "GameSettingsButton");
  if (settingsAt) await page.touchscreen.tap(settingsAt.x, settingsAt.y);
  state = await waitForState(page, (s) => s.layout.controls.some((c) => c.name === "CloseGameSettings" &&
    Math.abs(c.x - 870) < 1 && Math.abs(c.y - 440) < 1), 10);
  const settingsTargets = state && touchTargets(state.layout, { width: 740, height: 360 });
  check("740x360: every control of the settings is a finger's size", settingsTargets !== null && settingsTargets.ok,
    JSON.stringify(settingsTargets));
  if (state) await page.screenshot({ path: join(shapesFolder, "web_settings_740x360.png") });
  const closeAt = await controlPoint(page, "CloseGameSettings");
  if (closeAt) await page.touchscreen.tap(closeAt.x, closeAt.y);
  check("a tap on the close button puts the settings away",
    (await waitForState(page, (s) => !s.layout.controls.some((c) => c.name === "CloseGameSettings") &&
      s.layout.controls.some((c) => c.name === "QuickPlayButton"), 10)) !== null);
  // Every panel of the menu takes a finger too, with its labels readable and inside their
  // boxes: each opened by taps (`open`), measured at rest, and closed by its `close` control.
  const panels = [
    { name: "profile", open: ["ProfileButton"], close: "CloseProfile" },
    { name: "avatar grid", open: ["ProfileButton", "ChangeAvatarButton"], close: "CloseAvatar", then: "CloseProfile" },
    { name: "statistics", open: ["ProfileButton", "StatisticsButton"], close: "CloseStatistics", then: "CloseProfile" },
    { name: "table setup", open: ["ClassicTableButton"], close: "ClosePlayOffline" },
    { name: "Hi-Lo", open: ["HiLoButton"], close: "CloseHiLo" },
    { name: "spin wheel", open: ["SpinButton"], close: "CloseSpinner" },
    { name: "achievements", open: ["AchievementsButton"], close: "CloseAchievements" },
    { name: "how to play", open: ["InfoButton"], close: "CloseInfo" },
    { name: "online play", open: ["OnlineButton"], close: "CloseOnline" },
    { name: "level selection", open: ["LevelsButton"], close: "BackButton" },
  ];
  const menuIsBack = (s) => s.scene === "MainMenu" && s.layout.controls.some((c) => c.name === "QuickPlayButton");
  for (const panel of panels) {
    for (const name of panel.open) {
      const at = await waitForState(page, (s) => s.layout.controls.some((c) => c.name === name), 10) &&
        await controlPoint(page, name);
      if (at) await page.touchscreen.tap(at.x, at.y);
    }
    state = await atRest(page, panel.close);
    const targets = state && touchTargets(state.layout, { width: 740, height: 360 });
    check(`740x360: every control of the ${panel.name} is a finger's size, its labels at least 11 CSS pixels and inside their boxes`,
      targets !== null && targets.ok && labelPoints(state) >= 11 && state.layout.overflowingTexts.length === 0,
      JSON.stringify(state && { targets, smallest: labelPoints(state), overflowing: state.layout.overflowingTexts }));
    for (const name of [panel.close, panel.then].filter(Boolean)) {
      const at = await atRest(page, name) && await controlPoint(page, name);
      if (at) await page.touchscreen.tap(at.x, at.y);
    }
    if (!(await waitForState(page, menuIsBack, 10))) {
      check(`the ${panel.name} closes to the main menu`, false, JSON.stringify(await page.evaluate(() => dorrikPage.state())));
      break;
    }
  }
  const gestures = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const refused = (event) => { canvas.dispatchEvent(event); return event.defaultPrevented; };
    const touch = new Touch({ identifier: 1, target: canvas, clientX: 100, clientY: 100 });
    const style = getComputedStyle(document.body);
    return {
      longPressMenu: refused(new MouseEvent("contextmenu", { bubbles: true, cancelable: true })),
      touchMove: refused(new TouchEvent("touchmove", { bubbles: true, cancelable: true, touches: [touch] })),
      doubleTap: refused(new MouseEvent("dblclick", { bubbles: true, cancelable: true })),
      pinchZoom: document.querySelector('meta[name="viewport"]').content.includes("user-scalable=no"),
      pullToRefresh: style.overscrollBehaviorY === "none" && style.touchAction === "none",
    };
  });
  check("the page refuses the long-press menu, scrolling, zooming and pull-to-refresh",
    Object.values(gestures).every(Boolean), JSON.stringify(gestures));
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const turn = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
  check("held upright the page asks to turn the phone", turn === "flex", turn);

  // A second tab of the game in the same browser would write its copy of the saves over this
  // one's: it waits, saying why, and starts with the same profile once the first tab is closed.
  const kept = await page.evaluate(() => dorrikPage.state());
  const second = await browser.newPage();
  await second.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  // Its table holds once its third trick is kept, so the table is still on when the view is
  // made small below, however fast the Hard players play.
  await fastForward(second, { DORRIK_HOLD_AFTER_TRICK: "3" });
  second.on("pageerror", (e) => problems.push(`second tab: page error: ${e.message}`));
  second.on("console", (m) => {
    if (m.type() === "error") problems.push(`second tab: console error: ${m.text()}`);
  });
  await second.goto(pageUrl(url, { opponents: "hard", autoplay: "hard", seed: 5 }));
  const waiting = await second.waitForFunction(() => window.dorrikPage && dorrikPage.heldElsewhere === true,
    { timeout: 10000 }).then(() => true).catch(() => false);
  const told = await second.evaluate(() => ({
    text: document.getElementById("status").textContent, started: dorrikPage.firstFrameMs !== null }));
  check("a second tab waits while the game is open in the first, and says so",
    waiting && !told.started && told.text.includes("another tab"), JSON.stringify(told));
  await page.close();
  state = await waitForState(second, (s) => s.scene === "MainMenu", 20);
  check("once the first tab is closed the second starts, with the same profile",
    state !== null && state.played === kept.played && state.coins === kept.coins, JSON.stringify(state));

  // Hard players search their cards: beside the frames on the desktop, in the frame here,
  // where the page has no threads.
  point = await canvasPoint(second, 0, -262);
  await second.touchscreen.tap(point.x, point.y);
  state = await waitForState(second, (s) => s.scene.startsWith("GamePlay_"), 20);
  state = state && await playOn((s) => s.keptTricks >= 3 || s.resultPanel, 120, second);
  check("a table of Hard players, the user's seat played by Hard too, plays on trick after trick",
    state !== null && state.keptTricks === 3 && !state.resultPanel,
    JSON.stringify(await second.evaluate(() => dorrikPage.state()).catch((e) => String(e))));
  // On a small phone the table's controls and those of its pause menu take a finger too.
  await second.setViewport({ width: 740, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  state = await waitForState(second, (s) => !s.ad && s.layout && Math.abs(s.layout.canvas[0] - 2220) < 1 &&
    s.layout.controls.some((c) => c.name === "PauseButton"), 10);
  const tableTargets = state && touchTargets(state.layout, { width: 740, height: 360 });
  check("740x360: every control of the table is a finger's size", tableTargets !== null && tableTargets.ok,
    JSON.stringify(tableTargets));
  check("740x360: no label of the table is drawn under 11 CSS pixels or beyond its box",
    labelPoints(state) >= 11 && state.layout.overflowingTexts.length === 0,
    JSON.stringify(state && { smallest: labelPoints(state), overflowing: state.layout.overflowingTexts }));
  await second.keyboard.press("Escape");
  state = await waitForState(second, (s) => s.paused && s.layout.controls.some((c) => c.name === "Resume" &&
    Math.abs(c.x + 341) < 1), 10);
  const pauseTargets = state && touchTargets(state.layout, { width: 740, height: 360 });
  check("740x360: every control of the pause menu is a finger's size", pauseTargets !== null && pauseTargets.ok,
    JSON.stringify(pauseTargets || (await second.evaluate(() => dorrikPage.state()).catch((e) => String(e)))));
  check("no page error or console error", problems.length === 0, problems.join("; "));
} catch (error) {
  check("the test ran to its end", false, error.stack || String(error));
} finally {
  await browser.close();
  server.close();
  await rm(scratch, { recursive: true, force: true });
}
process.exit(finishChecks());
