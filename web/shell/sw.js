// The game's service worker: the page, the game (ragdoll.js, .wasm, .data) and the app's manifest
// and icons are kept in one cache per build, so the game starts and plays with no network. The
// build writes its version below (scripts/web-build.sh); a new build served is a new worker,
// which fills its own cache, takes over and drops the caches of older builds. Saved progress is
// in IndexedDB, which no cache change touches. Everything else (the online services on another
// origin) goes to the network as usual.
const VERSION = '@VERSION@';
const CACHE = 'ragdoll-' + VERSION;
// The build the page loads: the threaded one where the server isolates its pages (the worker is
// served as the page is, so it is isolated when they are) and the build has it.
const THREADED = @THREADED@ && self.crossOriginIsolated === true;
const FILES = ['./', 'ragdoll.data', 'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png',
               'icons/maskable-512.png'].concat(THREADED ? ['ragdoll-mt.js', 'ragdoll-mt.wasm', 'ragdoll-mt.worker.js']
                                                         : ['ragdoll.js', 'ragdoll.wasm']);

self.addEventListener('install', event => {
  // The files of this very build: the HTTP cache's copies only once the server confirms them.
  event.waitUntil(caches.open(CACHE)
    .then(cache => cache.addAll(FILES.map(f => new Request(f, { cache: 'no-cache' }))))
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
  if (request.mode === 'navigate') {
    // The page from the network while there is one (its address may lead elsewhere: the local
    // server points a bare address at its online services); else the cached page, which is the
    // one page under any address (?level-file=Bench20...).
    event.respondWith(fetch(request).catch(() => caches.open(CACHE)
      .then(cache => cache.match('./'))
      .then(hit => hit || Response.error())));
    return;
  }
  // The game's files never change within a version: from the cache, the network only for what
  // is not in it.
  event.respondWith(caches.open(CACHE)
    .then(cache => cache.match(request))
    .then(hit => hit || fetch(request)));
});
