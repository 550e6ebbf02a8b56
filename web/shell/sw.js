// The game's service worker: the page, the game (ragdoll.js, .wasm, .data) and the app's manifest
// and icons are kept in one cache per build, so the game starts and plays with no network. The
// build writes its version below (scripts/web-build.sh); a new build served is a new worker,
// which fills its own cache, takes over and drops the caches of older builds. Saved progress is
// in IndexedDB, which no cache change touches. Everything else (the online services on another
// origin) goes to the network as usual.
const VERSION = '@VERSION@';
const CACHE = 'ragdoll-' + VERSION;
const FILES = ['./', 'ragdoll.js', 'ragdoll.wasm', 'ragdoll.data', 'manifest.webmanifest',
               'icons/icon-192.png', 'icons/icon-512.png', 'icons/maskable-512.png'];

self.addEventListener('install', event => {
  // Fresh copies (not the HTTP cache's): the files of this very build.
  event.waitUntil(caches.open(CACHE)
    .then(cache => cache.addAll(FILES.map(f => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith('ragdoll-') && n !== CACHE).map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page under any address (?level-file=Bench20...) is the one page.
  const key = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(CACHE)
    .then(cache => cache.match(key, { ignoreSearch: request.mode === 'navigate' }))
    .then(hit => hit || fetch(request)));
});
