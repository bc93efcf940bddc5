// Serves the built page (build-web/page by default) on the loopback address only.
//   node web/serve.mjs [FOLDER] [PORT]      PORT 0 (the default) picks a free one
// Prints the address on its first line of output. Only files inside FOLDER are served. A file
// goes out as its brotli or gzip copy (FILE.br, FILE.gz, written at build time) when the
// browser takes that encoding, with a validator (ETag) so that a browser which has it already
// is answered 304 with no body.
import { createServer } from "node:http";
import { createHash } from "node:crypto";
import { readFile, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};

/// The encodings a request's Accept-Encoding takes, best first, among those we keep copies in.
function encodingsTaken(header) {
  const taken = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (q && Number(q.slice(2)) === 0) continue;
    taken.add(name);
  }
  return [["br", ".br"], ["gzip", ".gz"]].filter(([name]) => taken.has(name));
}

/// Starts the server; resolves to { server, url } once it listens. `onRequest(path)` hears
/// every request's path; `onSent(path, bytes, status)` how many bytes of body and headers went
/// out in its answer.
export function serve(folder, port = 0, onRequest = null, onSent = null) {
  const root = resolve(folder);
  const tags = new Map();  // file -> { mtimeMs, size, tag }
  async function tagOf(file, info) {
    const known = tags.get(file);
    if (known && known.mtimeMs === info.mtimeMs && known.size === info.size) return known.tag;
    const tag = `"${createHash("sha256").update(await readFile(file)).digest("base64url").slice(0, 22)}"`;
    tags.set(file, { mtimeMs: info.mtimeMs, size: info.size, tag });
    return tag;
  }
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      response.writeHead(400).end("bad address");
      return;
    }
    if (onRequest) onRequest(path);
    if (onSent) {
      let bytes = 0;
      const write = response.write.bind(response);
      const end = response.end.bind(response);
      response.write = (chunk, ...rest) => { if (chunk && typeof chunk !== "function") bytes += chunk.length; return write(chunk, ...rest); };
      response.end = (chunk, ...rest) => {
        if (chunk && typeof chunk !== "function") bytes += chunk.length;
        response.once("finish", () => onSent(path, bytes + (response._header ? response._header.length : 0), response.statusCode));
        return end(chunk, ...rest);
      };
    }
    if (path.endsWith("/")) path += "index.html";
    const file = resolve(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(404).end("not found");
      return;
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error("not a file");
      let sent = file;
      let encoding = null;
      for (const [name, suffix] of encodingsTaken(request.headers["accept-encoding"])) {
        const copy = await stat(file + suffix).catch(() => null);
        if (copy && copy.isFile()) {
          sent = file + suffix;
          encoding = name;
          break;
        }
      }
      const info = await stat(sent);
      const tag = await tagOf(sent, info);
      const headers = {
        "Content-Type": kTypes[extname(file)] || "application/octet-stream",
        // Every file is asked after again, and answered 304 when the browser has it already.
        "Cache-Control": "no-cache",
        ETag: tag,
        Vary: "Accept-Encoding",
      };
      if (encoding) headers["Content-Encoding"] = encoding;
      const asked = String(request.headers["if-none-match"] || "").split(",").map((t) => t.trim().replace(/^W\//, ""));
      if (asked.includes(tag) || asked.includes("*")) {
        response.writeHead(304, headers).end();
        return;
      }
      const body = await readFile(sent);
      headers["Content-Length"] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      response.writeHead(404).end("not found");
    }
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => {
      done({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = fileURLToPath(new URL(".", import.meta.url));
  const folder = process.argv[2] || join(here, "..", "build-web", "page");
  const port = Number(process.argv[3] || 0);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: the port must be a whole number from 0 to 65535, got '${process.argv[3]}'`);
    process.exit(2);
  }
  try {
    await stat(join(folder, "index.html"));
  } catch {
    console.error(`serve: no page in ${folder} (build it with ./play --web)`);
    process.exit(1);
  }
  const { url } = await serve(folder, port);
  console.log(url);
}
