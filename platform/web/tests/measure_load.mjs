// How long the site takes to reach its start screen on a phone's slow
// network: served compressed from 127.0.0.1, Chromium's network held to
// 1.6 Mbit/s down, 750 kbit/s up and 150 ms of latency, nothing cached. Says
// the bytes sent, when the start screen's words first show (the first
// contentful paint) and when the program waits at its start screen.
// A measurement, not a test.
//
// node measure_load.mjs --site build-web/site --chromium /usr/bin/chromium [--runs 3]
import { resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';
import { chromiumFlags, serveSite } from './page_tools.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, chromium: { type: 'string' }, runs: { type: 'string', default: '3' } },
});
const host = { root: resolve(options.site), gzip: true };
const server = await serveSite(host);
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: options.chromium, args: chromiumFlags });
try {
  for (let run = 1; run <= Number(options.runs); ++run) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    host.sent = 0;
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    const started = Date.now();
    await page.goto(address, { waitUntil: 'commit' });
    await page.waitForFunction(() => typeof quatroPage !== 'undefined' && quatroPage.state === 'waiting', null,
                               { timeout: 60000, polling: 10 });
    const waiting = Date.now() - started;
    const paint = await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0]?.startTime);
    console.log(`run ${run}: ${host.sent} bytes sent; the start screen's words at ${paint?.toFixed(0)} ms, ` +
                `the program at its start screen at ${waiting} ms`);
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
