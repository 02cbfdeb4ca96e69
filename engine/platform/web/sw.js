// The service worker: the whole build is cached on the first visit, so the game starts offline
// afterwards. scripts/web/make_site.py fills in the build's hash and its files.
const CACHE = 'pomelix-__POMELIX_BUILD__';
const FILES = __POMELIX_FILES__;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // Older builds' caches go; their files would not match this build's.
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('pomelix-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page's own files come from the cache (the query string is the run's settings); anything
  // else goes to the network.
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
