// The game's service worker: it keeps the page, code and data of the build it belongs to, so
// the game loads from the phone itself after the first visit, online or not. A new build has
// a new worker (its name and files are written in at build time); it fetches that build's
// files beside the running one, and takes over when the page asks it to (the player tapped
// "update") or once no page of the old build is open.
"use strict";
const kBuild = "@BUILD@";
const kFiles = "@FILES@";
const kCache = "dorrik-krosh-" + kBuild;

self.addEventListener("install", (event) => {
  // The page registers the worker once it has loaded the game, so the browser's own cache
  // has these files already: each is only asked after again (304, no body), not downloaded
  // twice.
  event.waitUntil(caches.open(kCache).then((cache) =>
    cache.addAll(kFiles.map((file) => new Request(new URL(file, self.registration.scope).href, { cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("dorrik-krosh-") && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "update") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    // A page is one file whatever its query string (the game's command line); the game's page
    // answers to its folder's address and to index.html.
    let kept = await cache.match(request, { ignoreSearch: true });
    if (!kept && request.mode === "navigate" && /\/(index\.html)?$/.test(new URL(request.url).pathname)) {
      kept = await cache.match(new URL("./", self.registration.scope).href);
    }
    return kept || fetch(request);
  })());
});
