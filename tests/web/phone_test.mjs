// The browser build played by touch in Debian's headless chromium, in a landscape phone
// viewport: the consent is accepted by a tap, quick play opens an autoplayed match that runs
// to its result panel, and after a reload the profile (coins, matches played) and the consent
// answer are still there. Writes the result panel as docs/screenshots/web_phone.png.
//   node tests/web/phone_test.mjs [PAGE_FOLDER]      (default build-web/page)
// Prints one line per check and "N passed, N failed"; exits non-zero on any failure.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchPhone, pageUrl, canvasPoint, waitForState, serveCounting, fastForward } from "./phone.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const folder = process.argv[2] || join(root, "build-web", "page");
const screenshot = join(root, "docs", "screenshots", "web_phone.png");

let passed = 0;
let failed = 0;
function check(name, ok, detail = "") {
  if (ok) {
    passed += 1;
    console.log(`ok   ${name}`);
  } else {
    failed += 1;
    console.log(`FAIL ${name}${detail ? ": " + detail : ""}`);
  }
  return ok;
}

const scratch = await mkdtemp(join(tmpdir(), "dorrik-web-test-"));
const { server, url, requests } = await serveCounting(folder);
const browser = await launchPhone(join(scratch, "profile"));
const problems = [];
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await fastForward(page);
  page.on("response", (r) => { if (r.status() >= 400) problems.push(`${r.status()} for ${r.url()}`); });
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(`console error: ${m.text()}`);
  });

  // A first visit: the privacy question, answered by a tap on Accept.
  await page.goto(pageUrl(url, { autoplay: "", seed: 3 }));
  let state = await waitForState(page, (s) => s.consentDialog, 20);
  check("the first visit asks for consent", state && state.consentDialog, JSON.stringify(state));
  const fresh = state;
  let point = await canvasPoint(page, 250, -260);
  await page.touchscreen.tap(point.x, point.y);
  state = await waitForState(page, (s) => s.scene === "MainMenu" && !s.consentDialog, 10);
  check("a tap on Accept closes the dialog", state !== null, JSON.stringify(await page.evaluate(() => dorrikPage.state())));

  // Quick play: the loading screen, then the table, where the built-in player plays the user's cards.
  point = await canvasPoint(page, 0, -262);
  await page.touchscreen.tap(point.x, point.y);
  state = await waitForState(page, (s) => s.scene.startsWith("GamePlay_"), 20);
  check("a tap on quick play opens a card table", state !== null, JSON.stringify(await page.evaluate(() => dorrikPage.state())));
  // The loading screen may show an advertisement first: closed by a tap on its close button
  // once that is there, as a player would.
  let adsClosed = 0;
  state = await waitForState(page, (s) => s.resultPanel || s.adClosable, 60);
  while (state && !state.resultPanel && state.adClosable && adsClosed < 5) {
    point = await canvasPoint(page, 850, 430);
    await page.touchscreen.tap(point.x, point.y);
    if (!(await waitForState(page, (s) => !s.ad || s.resultPanel, 10))) break;  // the tap missed
    adsClosed += 1;
    state = await waitForState(page, (s) => s.resultPanel || s.adClosable, 60);
  }
  const ended = state;
  if (!ended && process.env.DORRIK_WEB_DEBUG) await page.screenshot({ path: process.env.DORRIK_WEB_DEBUG });
  check("the autoplayed match reaches its result panel", ended !== null && ended.resultPanel,
    `${adsClosed} ads closed; ` + JSON.stringify(await page.evaluate(() => dorrikPage.state())));
  if (ended) {
    check("the match is counted in the profile", ended.played === fresh.played + 1 && ended.won + ended.lost === 1,
      JSON.stringify(ended));
    await new Promise((done) => setTimeout(done, 1500));  // the panel's entrance settles
    await page.screenshot({ path: screenshot });
  }
  // Every save has reached IndexedDB before the page goes.
  await page.waitForFunction(() => !dorrikPage.syncing, { timeout: 10000 });

  // A reload starts the game afresh from what the browser kept.
  await page.reload();
  state = await waitForState(page, (s) => s.scene === "MainMenu", 20);
  check("after a reload the main menu opens without asking again", state !== null && !state.consentDialog,
    JSON.stringify(state));
  if (state && ended) {
    check("after a reload coins and matches played are kept",
      state.coins === ended.coins && state.played === ended.played && state.won === ended.won, JSON.stringify(state));
  }
  check("each file of the page was downloaded once per visit",
    ["/dorrik.wasm", "/dorrik.data", "/dorrik.js"].every((f) => requests.get(f) === 2),
    JSON.stringify(Object.fromEntries(requests)));

  // The page itself: no scrolling, a canvas filling the view, a request to turn in portrait.
  const layout = await page.evaluate(() => {
    const c = document.getElementById("canvas").getBoundingClientRect();
    return { w: c.width, h: c.height, scrollW: document.documentElement.scrollWidth,
      turn: getComputedStyle(document.getElementById("turn")).display };
  });
  check("the canvas fills the landscape view and nothing scrolls",
    layout.w === 844 && layout.h === 390 && layout.scrollW <= 844 && layout.turn === "none", JSON.stringify(layout));
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const turn = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
  check("held upright the page asks to turn the phone", turn === "flex", turn);
  check("no page error or console error", problems.length === 0, problems.join("; "));
} catch (error) {
  check("the test ran to its end", false, error.stack || String(error));
} finally {
  await browser.close();
  server.close();
  await rm(scratch, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
