// Keeps the site in the browser's cache so that the page installs and plays
// with no network after the first visit. The build names the cache after what
// it holds, so a new build's worker fills a cache of its own and the old one
// is dropped once the new worker takes over.
const cacheName = 'quatro-@SITE_VERSION@';
// Each file by its name in the site, and the SHA-256 of its bytes as the
// build made them: a copy cut short in transit, or broken in the cache, is
// never served from it.
const files = {@SITE_FILES@};

const scope = () => new URL(self.registration.scope);
// The file a request asks for, by its name in `files`; the page's options
// in its address are not part of the file.
const fileOf = (url) => new URL(url).pathname.slice(scope().pathname.length) || './';

async function sha256(response) {
  const digest = await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer());
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
}
// Whether `response` is `file` whole.
async function whole(file, response) {
  return response !== undefined && response.ok && await sha256(response) === files[file];
}

// From the network, not the HTTP cache, which may still hold the last build;
// kept only whole.
async function fetchWhole(file) {
  const response = await fetch(new Request(new URL(file, scope()), { cache: 'reload' }));
  if (!(await whole(file, response))) throw new Error(`quatro: ${file} came cut short or changed`);
  return response;
}

self.addEventListener('install', (event) => {
  // Not installed unless every file came whole: the page goes on from the
  // network, and its next visit installs the worker again.
  event.waitUntil(caches.open(cacheName)
    .then((cache) => Promise.all(Object.keys(files).map(async (file) =>
      cache.put(new URL(file, scope()), await fetchWhole(file)))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  const old = (name) => name.startsWith('quatro-') && name !== cacheName;
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter(old).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cache's copy while it is whole; else the network's, which replaces it when whole.
async function served(file, request) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(new URL(file, scope()));
  if (await whole(file, kept)) return kept;
  const response = await fetch(request);
  if (await whole(file, response)) await cache.put(new URL(file, scope()), response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const file = fileOf(event.request.url);
  if (event.request.method !== 'GET' || !Object.hasOwn(files, file)) return;
  event.respondWith(served(file, event.request));
});
