// One online match of the game's page, in a phone's headless chromium (touch), against
// dorrik-server on a free loopback port (admitting the page's origin) that gives a private
// table's empty seats to computer players after half a second: the page is opened with the
// server and `online=new` in its address, the consent is accepted by a tap, and the built-in
// player lays the user's cards to the result. The entry is charged once and the prize paid once
// (to a winner), in the coins and the statistics, and a reload finds them so.
//   node tests/web/online_test.mjs [BUILD_WEB] [SERVER]
//        (defaults build-web and build-web/server/src/dorrik-server)
// Prints one line per check and "N passed, N failed"; exits non-zero on any failure.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import {
  launchPhone, pageUrl, canvasPoint, waitForState, serveCounting, fastForward, startGameServer, check, finishChecks,
} from "./phone.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const buildWeb = process.argv[2] || join(root, "build-web");
const serverProgram = process.argv[3] || join(buildWeb, "server", "src", "dorrik-server");
const entry = 50;
const prize = 300;

const scratch = await mkdtemp(join(tmpdir(), "dorrik-web-online-"));
const { server: pages, url } = await serveCounting(join(buildWeb, "page"));
const game = await startGameServer(serverProgram, ["--fill-seconds", "0.5", "--pace", "0", "--seed", "11",
  "--origin", new URL(url).origin]);
const browser = await launchPhone(join(scratch, "profile"));
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await fastForward(page);
  const problems = [];
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("dialog", (dialog) => dialog.accept());
  // The online table says in the console when the server refused a card or the table had to be
  // asked for again: neither may happen in a match played by the rules.
  page.on("console", (m) => { if (/warning: online:/.test(m.text())) problems.push(m.text()); });

  await page.goto(pageUrl(url, { server: game.url, online: "new", players: 3, autoplay: "easy", seed: 7 }));
  let state = await waitForState(page, (s) => s.consentDialog, 30);
  check("the page opens with the consent question", state !== null);
  const before = state ? state.coins : NaN;
  const point = await canvasPoint(page, 250, -260);
  await page.touchscreen.tap(point.x, point.y);
  state = await waitForState(page, (s) => s.scene.startsWith("GamePlay_"), 60);
  check("the online table opens from the search", state !== null,
    JSON.stringify(await page.evaluate(() => dorrikPage.state()).catch(() => null)));
  state = await waitForState(page, (s) => s.resultPanel, 120);
  check("the match is played to its result panel", state !== null,
    JSON.stringify(await page.evaluate(() => dorrikPage.state()).catch(() => null)));
  const money = (s) => s && { coins: s.coins, played: s.played, won: s.won, lost: s.lost, statistics: s.statistics };
  const won = state && state.won === 1 ? 1 : 0;
  check("the entry charged once and the prize paid once",
    state && state.played === 1 && state.won + state.lost === 1 && state.coins === before - entry + won * prize &&
      state.statistics.matches === 1 && state.statistics.coinsLost === entry && state.statistics.coinsWon === won * prize,
    JSON.stringify({ before, ...money(state) }));
  check("the server played the table to its end", /: over: winners/.test(game.log()), game.log().slice(-400));

  await page.goto(pageUrl(url, { server: game.url }));
  const again = await waitForState(page, (s) => s.scene === "MainMenu", 60);
  check("after a reload the same coins, statistics and one match played",
    again && state && JSON.stringify(money(again)) === JSON.stringify(money(state)), JSON.stringify(money(again)));
  check("no page errors, no card refused, the table never asked for again", problems.length === 0, problems.join("; "));
} finally {
  await browser.close();
  await game.stop();
  pages.close();
  await rm(scratch, { recursive: true, force: true });
}
process.exit(finishChecks());
