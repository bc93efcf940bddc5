// The browser's connection back end against a game server on this machine, in headless
// chromium: build-web/connection-page (tests/web/connection) opens a connection to a port that
// hangs up at once, then plays a whole match at a private table of three through the game
// server (started here on a free loopback port, admitting the page's origin), and sends a
// message over the server's limit at the end, and reaches a second server over TLS (its
// certificate, made here, trusted by this browser alone). The same page from an origin the
// server does not admit is refused before the connection opens, and served over https it is
// refused a plain server elsewhere. Then the game's own page takes a server from its link only
// as a ws:// or wss:// address.
//   node tests/web/connection_test.mjs [BUILD_WEB] [SERVER]
//        (defaults build-web and build-web/server/src/dorrik-server)
// Prints one line per check and "N passed, N failed"; exits non-zero on any failure.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { createServer as createHttpsServer } from "node:https";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchPhone, serveCounting, startGameServer, check, finishChecks } from "./phone.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const buildWeb = process.argv[2] || join(root, "build-web");
const serverProgram = process.argv[3] || join(buildWeb, "server", "src", "dorrik-server");

/// A loopback port that hangs up on every connection before a word is said (held for the whole
/// run, so that no other program can take it meanwhile); resolves to { port, close }.
function hangingUp() {
  return new Promise((resolve, reject) => {
    const server = createServer((socket) => socket.destroy());
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve({ port: server.address().port, close: () => server.close() }));
  });
}

/// What the connection page saw, once it has finished (null after `seconds`).
async function report(page, seconds) {
  return page.waitForFunction(() => window.Module && Module.connectionReport, { timeout: seconds * 1000, polling: 100 })
    .then((handle) => handle.jsonValue()).catch(() => null);
}

/// A certificate and key for 127.0.0.1 in `folder`, and the hash of its public key by which
/// chromium is told to trust it.
function makeCertificate(folder) {
  const cert = join(folder, "cert.pem");
  const key = join(folder, "key.pem");
  execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
    "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert], { stdio: "ignore" });
  const spki = execFileSync("sh", ["-c", 'openssl x509 -in "$1" -pubkey -noout | openssl pkey -pubin -outform der | ' +
    "openssl dgst -sha256 -binary | base64", "sh", cert], { encoding: "utf8" }).trim();
  return { cert, key, spki };
}

const scratch = await mkdtemp(join(tmpdir(), "dorrik-web-connection-"));
const { server: pages, url } = await serveCounting(join(buildWeb, "connection-page"));
const origin = new URL(url).origin;
// Without pauses a seat lays its cards faster than a person could: no flood limit in the way.
const game = await startGameServer(serverProgram, ["--pace", "0", "--messages-per-second", "500", "--seed", "7", "--origin", origin]);
const tls = makeCertificate(scratch);
const secureGame = await startGameServer(serverProgram, ["--origin", origin, "--cert", tls.cert, "--key", tls.key]);
const browser = await launchPhone(join(scratch, "profile"), [`--ignore-certificate-errors-spki-list=${tls.spki}`]);
const deaf = await hangingUp();
try {
  const unreachable = `ws://127.0.0.1:${deaf.port}`;
  const secure = `wss://127.0.0.1:${secureGame.port}`;
  const query = `?unreachable=${encodeURIComponent(unreachable)}&server=${encodeURIComponent(game.url)}` +
    `&secure=${encodeURIComponent(secure)}`;
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  await page.goto(url + query);
  const seen = await report(page, 120);
  check("the page reported what it saw", seen !== null);
  const lost = (seen && seen.unreachable) || {};
  check("a server that cannot be reached: closed, saying why, nothing received",
    lost.closed === true && lost.error === "cannot reach the server" && lost.messages === 0, JSON.stringify(lost));

  const match = (seen && seen.match) || {};
  const counts = match.messages || {};
  const result = (seen && seen.result) || {};
  check("the page's origin is admitted and the table is created", counts.welcome === 1 && /^[A-Z2-9]{6}$/.test(seen.code),
    JSON.stringify(seen));
  check("the match is dealt and played to its result through the connection",
    counts.deal === 1 && counts.play >= 52 / 3 && counts.result === 1 && Array.isArray(result.finished),
    JSON.stringify(counts));
  check("no card of the page was refused", !(seen && seen.errors && seen.errors.some((e) => e !== "too-long")),
    JSON.stringify(seen && seen.errors));
  check("a message over the server's limit: its error, then the server's close",
    seen && seen.errors && seen.errors.at(-1) === "too-long" && match.closed === true &&
      match.error === "the server closed the connection", JSON.stringify(match));
  const tlsSeen = (seen && seen.secure) || {};
  check("a server over TLS: welcomed, and the page's own close ends the connection",
    tlsSeen.welcomed === true && tlsSeen.closedBefore === false && tlsSeen.closedAfter === true &&
      tlsSeen.error === "the connection was closed", JSON.stringify(tlsSeen));

  // The same page from another origin (localhost is not 127.0.0.1 to a browser).
  const foreign = await browser.newPage();
  await foreign.goto(url.replace("127.0.0.1", "localhost") + query);
  const refused = await report(foreign, 60);
  const refusedMatch = (refused && refused.match) || {};
  check("a page of an origin the server does not admit is refused before the connection opens",
    refusedMatch.closed === true && refusedMatch.error === "cannot reach the server" &&
      Object.keys(refusedMatch.messages || {}).length === 0 && /refused a page of origin http:\/\/localhost:/.test(game.log()),
    JSON.stringify(refusedMatch));

  // The page served over https: a plain ws:// server elsewhere is refused at once, saying why
  // (the browser would throw instead of failing the socket).
  const https = createHttpsServer({ cert: readFileSync(tls.cert), key: readFileSync(tls.key) }, (request, response) => {
    const name = new URL(request.url, "https://127.0.0.1").pathname.slice(1) || "index.html";
    const types = { html: "text/html", js: "text/javascript", wasm: "application/wasm" };
    const type = types[name.split(".").pop()];
    if (!/^[a-z_]+\.(html|js|wasm)$/.test(name) || !type) return response.writeHead(404).end();
    response.writeHead(200, { "Content-Type": type }).end(readFileSync(join(buildWeb, "connection-page", name)));
  });
  await new Promise((done) => https.listen(0, "127.0.0.1", done));
  try {
    const secured = await browser.newPage();
    secured.on("pageerror", (e) => problems.push(`page error over https: ${e.message}`));
    await secured.goto(`https://127.0.0.1:${https.address().port}/?refused=${encodeURIComponent("ws://cards.example/")}`);
    const refusedHere = ((await report(secured, 60)) || {}).refused || {};
    check("from a page served over https a ws:// server elsewhere is refused at once, saying why",
      refusedHere.closed === true && refusedHere.frames === 1 && refusedHere.messages === 0 &&
        refusedHere.error.startsWith("a page served over https reaches only wss:// servers"), JSON.stringify(refusedHere));
  } finally {
    https.close();
  }
  check("no page errors", problems.length === 0, problems.join("; "));

  // The game's page takes a server from its link only as a ws:// or wss:// address: anything
  // else is refused with a message, and the game does not start.
  const { server: gamePages, url: gameUrl, requests } = await serveCounting(join(buildWeb, "page"));
  try {
    for (const [name, address, taken] of [
      ["the local server", game.url, true],
      ["a web address", "http://cards.example/", false],
      ["a script", "javascript:alert(1)", false],
      ["a user and password", "ws://player:secret@cards.example/", false],
      ["a #part", "wss://cards.example/play#x", false],
    ]) {
      const before = requests.get("/dorrik.js") || 0;
      const tab = await browser.newPage();
      await tab.goto(`${gameUrl}?server=${encodeURIComponent(address)}`);
      const shown = await tab.waitForFunction(() => dorrikPage.firstFrameMs !== null ||
        document.body.classList.contains("error"), { timeout: 60000, polling: 100 }).then(() => tab.evaluate(() => ({
        started: dorrikPage.firstFrameMs !== null,
        error: document.body.classList.contains("error") ? document.getElementById("error-text").textContent : "",
      }))).catch(() => null);
      const loaded = (requests.get("/dorrik.js") || 0) > before;
      check(`the page's link to a server: ${name} ${taken ? "is taken" : "is refused, the game not started"}`,
        shown !== null && (taken ? shown.started && shown.error === "" && loaded
          : !shown.started && /server address cannot be used/.test(shown.error) && !loaded), JSON.stringify(shown));
      if (taken) {
        // The same rule for a page served over https (the test serves plain http).
        const overHttps = await tab.evaluate(() => [["ws://cards.example/"], ["wss://cards.example/play"],
          ["ws://127.0.0.1:7345"]].map(([address]) => {
          try {
            return serverAddress(address, "https:");
          } catch (e) {
            return e.message;
          }
        }));
        check("from a page served over https only wss:// is taken, and ws:// to this machine",
          /only wss:\/\/ servers/.test(overHttps[0]) && overHttps[1] === "wss://cards.example/play" &&
            overHttps[2] === "ws://127.0.0.1:7345/", JSON.stringify(overHttps));
      }
      await tab.close();
    }
  } finally {
    gamePages.close();
  }
} finally {
  await browser.close();
  await game.stop();
  await secureGame.stop();
  deaf.close();
  pages.close();
  await rm(scratch, { recursive: true, force: true });
}
process.exit(finishChecks());
