// Keeps every file of the game in the browser's cache, so that after the first visit the game starts without a
// network. The build writes the file list and a version made from the files' contents: a new build is a new cache.
"use strict";
const VERSION = "@LOLLIPOP_WEB_VERSION@";
const FILES = [@LOLLIPOP_WEB_FILES@];
const CACHE = "lollipop-" + VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.startsWith("lollipop-") && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page's address may carry a query ("?tour"); the cached page is the same file.
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (hit) { return hit || fetch(request); });
  }));
});
