// Serves the built page (build-web/page by default) on the loopback address only.
//   node web/serve.mjs [FOLDER] [PORT]      PORT 0 (the default) picks a free one
// Prints the address on its first line of output. Only files inside FOLDER are served.
import { createServer } from "node:http";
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
};

/// Starts the server; resolves to { server, url } once it listens. `onRequest(path)` hears
/// every request's path.
export function serve(folder, port = 0, onRequest = null) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      response.writeHead(400).end("bad address");
      return;
    }
    if (onRequest) onRequest(path);
    if (path.endsWith("/")) path += "index.html";
    const file = resolve(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(404).end("not found");
      return;
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error("not a file");
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": kTypes[extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
      });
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
