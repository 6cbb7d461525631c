// Keeps the site in the browser's cache so that the page installs and plays
// with no network after the first visit. The build names the cache after what
// it holds, so a new build's worker fills a cache of its own and the old one
// is dropped once the new worker takes over.
const cacheName = 'quatro-@SITE_VERSION@';
const files = [@SITE_FILES@];

self.addEventListener('install', (event) => {
  // From the network, not the HTTP cache, which may still hold the last build.
  const requests = files.map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  const old = (name) => name.startsWith('quatro-') && name !== cacheName;
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter(old).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cache first; the page's options in its address are not part of the file.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
