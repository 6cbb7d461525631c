// The site folder as a visitor meets it: served over HTTP from 127.0.0.1, the
// page registers its service worker, which takes control; a new build's worker
// then replaces it and its cache; then, the server stopped and the browser
// offline, the page reloads from the worker's cache and plays, its canvas
// equal to the headless program's shots, and still has the manifest and its
// icons. Chromium's own reading of the manifest must find no error and the
// page installable.
//
// node site_offline.mjs --site build-web/site --quatro build/quatro --chromium /usr/bin/chromium --out DIR
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { collectErrors, headlessShots, launchWithProfile, serveSite, startPage, text, walkScreens } from './page_tools.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, quatro: { type: 'string' }, chromium: { type: 'string' },
             out: { type: 'string' } },
});
const startTime = '10:00:00';
const walk = [
  { wait: 3, shot: 'title', keys: [text('x')] },
  { wait: 1, shot: 'menu', keys: [] },
];

const out = resolve(options.out);
mkdirSync(out, { recursive: true });
const shots = headlessShots(options.quatro, out, walk, startTime);

// The next build: the same site, its worker with a cache of another name.
const nextSite = mkdtempSync(join(out, 'next-site-'));
cpSync(resolve(options.site), nextSite, { recursive: true });
const thisWorker = readFileSync(join(nextSite, 'service-worker.js'), 'utf8');
const nextWorker = thisWorker.replace(/^const cacheName = 'quatro-[^']+';$/m, "const cacheName = 'quatro-next';");
if (nextWorker === thisWorker) throw new Error('the service worker names no cache');
writeFileSync(join(nextSite, 'service-worker.js'), nextWorker);

const host = { root: resolve(options.site) };
const server = await serveSite(host);
const address = `http://127.0.0.1:${server.address().port}/?time=${startTime}&speed=max`;
const { context, page, close } = await launchWithProfile(options.chromium, out);
const failures = [];
try {
  const errors = collectErrors(page);
  await page.goto(address);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  console.log('the service worker controls the page');

  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  if (!manifest.url.endsWith('/manifest.webmanifest')) failures.push(`Chromium found the manifest at "${manifest.url}"`);
  failures.push(...manifest.errors.map((error) => `manifest, line ${error.line}: ${error.message}`));
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  failures.push(...installabilityErrors.map((error) => `not installable: ${error.errorId}`));
  if (!installabilityErrors.length) console.log('Chromium reads the manifest without error and finds the page installable');

  // The host gets the next build; the page, asked to look for an update, must
  // come under the new worker, which leaves only its own cache.
  host.root = nextSite;
  const cacheNames = await page.evaluate(async () => {
    // The new worker controls the page as it begins to activate, and has
    // dropped the old cache once it is activated.
    const activated = new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', () => {
      const worker = navigator.serviceWorker.controller;
      worker.addEventListener('statechange', () => { if (worker.state === 'activated') done(); });
      if (worker.state === 'activated') done();
    }));
    await (await navigator.serviceWorker.getRegistration()).update();
    const late = new Promise((done, fail) => setTimeout(() => fail(new Error('no new worker in 30 s')), 30000));
    await Promise.race([activated, late]);
    return caches.keys();
  });
  if (cacheNames.join() !== 'quatro-next') failures.push(`after the next build, the caches are ${cacheNames}`);
  else console.log("the next build's worker took over and left only its own cache");

  server.closeAllConnections();
  await new Promise((done) => server.close(done));
  await context.setOffline(true);
  await page.reload();
  await startPage(page, walk);
  failures.push(...await walkScreens(page, walk, shots));
  // What installing takes, kept too, an iPhone's home screen's icon among them.
  const touchIcon = await page.evaluate(() => document.querySelector('link[rel=apple-touch-icon]')?.getAttribute('href'));
  if (!touchIcon) failures.push('the page links no apple-touch-icon');
  const kept = ['manifest.webmanifest', ...JSON.parse(readFileSync(join(options.site, 'manifest.webmanifest'))).icons
    .map((icon) => icon.src), ...(touchIcon ? [touchIcon] : [])];
  const missing = await page.evaluate(async (names) => {
    const found = await Promise.all(names.map((name) => fetch(name).then((response) => response.ok, () => false)));
    return names.filter((name, i) => !found[i]);
  }, kept);
  if (missing.length) failures.push(`offline, the page cannot fetch ${missing.join(', ')}`);
  else console.log(`offline, the page fetches ${kept.join(', ')}`);
  failures.push(...errors);
} finally {
  await close();
  rmSync(nextSite, { recursive: true, force: true });
}
if (failures.length) {
  console.error(failures.join('\n'));
  process.exit(1);
}
console.log('served once, then offline: the page reloads from its worker and plays');
