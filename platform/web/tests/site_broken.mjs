// The site's worker keeps only what came whole: served from 127.0.0.1, the
// page's copies that the worker fetches to keep come cut short once, as a
// phone's network may leave them; the page must still come whole from then
// on, and play. Then the cache's copy of the page is broken by hand: the
// network's copy must be served instead, and kept in its place.
//
// node site_broken.mjs --site build-web/site --chromium /usr/bin/chromium --out DIR
import { mkdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { collectErrors, finish, launchWithProfile, serveSite } from './page_tools.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, chromium: { type: 'string' }, out: { type: 'string' } },
});
const pageBytes = readFileSync(join(resolve(options.site), 'index.html')).length;

// The worker's fetches are the ones that skip the HTTP cache; each of the page's is cut the first time.
const cut = new Set();
const host = {
  root: resolve(options.site),
  cut(request) {
    const path = new URL(request.url, 'http://host').pathname;
    const page = path === '/' || path === '/index.html';
    if (!page || request.headers['cache-control'] !== 'no-cache' || cut.has(path)) return false;
    cut.add(path);
    return true;
  },
};
const server = await serveSite(host);
const address = `http://127.0.0.1:${server.address().port}/?time=10:00:00`;

// What the page at hand got: its bytes as the worker serves them and whether it starts.
async function pageAsServed(page) {
  await page.reload();
  const starts = await page.waitForFunction(() => typeof quatroPage !== 'undefined' && quatroPage.state === 'waiting', null,
                                            { timeout: 10000 }).then(() => true, () => false);
  const bytes = await page.evaluate(async () => Promise.all(['./', 'index.html'].map(async (name) =>
    (await (await fetch(name)).arrayBuffer()).byteLength)));
  return { starts, bytes };
}
const problemsOf = (when, { starts, bytes }) => [
  ...(starts ? [] : [`${when}: the page does not start`]),
  ...bytes.filter((length) => length !== pageBytes).map((length) => `${when}: the page comes as ${length} bytes, not ${pageBytes}`),
];

const out = resolve(options.out);
mkdirSync(out, { recursive: true });
const { page, close } = await launchWithProfile(options.chromium, out);
const failures = [];
try {
  const errors = collectErrors(page);
  await page.goto(address);
  // A worker that refused what came cut is installed again at a later visit.
  for (let visit = 0; visit < 5; ++visit) {
    const controlled = await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                                                  { timeout: 5000 }).then(() => true, () => false);
    if (controlled) break;
    await page.reload();
  }
  if (cut.size === 0) failures.push('the worker fetched no copy of the page to cut');
  failures.push(...problemsOf('after copies cut short', await pageAsServed(page)));
  if (await page.evaluate(() => navigator.serviceWorker.controller === null)) failures.push('no worker controls the page');

  await page.evaluate(async () => {
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const file of ['./', 'index.html']) await cache.put(file, new Response('<p>broken</p>', { headers: { 'Content-Type': 'text/html' } }));
    }
  });
  failures.push(...problemsOf('with the cache broken', await pageAsServed(page)));
  const keptBytes = await page.evaluate(async () => {
    const cache = await caches.open((await caches.keys())[0]);
    return Promise.all(['./', 'index.html'].map(async (name) => (await (await cache.match(name)).arrayBuffer()).byteLength));
  });
  failures.push(...keptBytes.filter((length) => length !== pageBytes)
    .map((length) => `the cache keeps ${length} bytes of the page, not ${pageBytes}`));
  // The refusals of the cut copies are the worker's, not the page's.
  failures.push(...errors);
} finally {
  await close();
  server.closeAllConnections();
  server.close();
}
finish(failures, 'the worker keeps and serves the page only whole');
