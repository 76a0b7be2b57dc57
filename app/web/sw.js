// Keeps the page's files so that a second visit starts without a network. The build writes its
// own id into the cache's name: a new build fills a new cache and the old one is dropped once it
// takes over, so a player never mixes the files of two builds.
const cacheName = 'heist-__HEIST_BUILD__';
const files = __HEIST_FILES__;

self.addEventListener('install', (event) => {
  // Each file fetched past the browser's HTTP cache, so the cache holds this build's bytes.
  event.waitUntil(
    caches.open(cacheName)
      .then((cache) => cache.addAll(files.map((f) => new Request(f, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('heist-') && n !== cacheName).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page itself under any query (?geolocation=...) is the one page; other addresses the game
  // asks for (a service's answer) go to the network as they are.
  const page = request.mode === 'navigate';
  event.respondWith(
    caches.open(cacheName)
      .then((cache) => cache.match(page ? './' : request, { ignoreSearch: page }))
      .then((kept) => kept || fetch(request)));
});
