// The page's own keys and what it keeps: Ctrl+M and the volume's keys change
// the sound, and they and full screen are kept in the browser's local
// storage, read again when the page is opened again; a damaged entry, or one
// of 3 MB, is said once and written afresh; and
// a hidden page holds the game, going on from where it was when shown.
//
// node page_settings.mjs --page build-web/quatro.html --chromium /usr/bin/chromium
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';
import { chromiumFlags, collectErrors, finish } from './page_tools.mjs';

const { values: options } = parseArgs({ options: { page: { type: 'string' }, chromium: { type: 'string' } } });
const url = `${pathToFileURL(resolve(options.page))}?time=10:00:00`;
const header = "# Quatro's settings, written by the game whenever Ctrl+M, Ctrl+Minus, Ctrl+Plus,\n" +
               "# F11 or the window's size change them.\n";
const kept = (muted, volume) => `${header}muted=${muted}\nvolume=${volume}\nfullscreen=no\n`;

const failures = [];
const shown = (value) => JSON.stringify(value).slice(0, 300);  // not the whole of 3 MB
const expect = (what, actual, expected) => {
  if (actual !== expected) failures.push(`${what}: ${shown(actual)}, not ${shown(expected)}`);
  else console.log(`${what}: ${shown(actual)}`);
};

// The page opened again, started and held at the title, 3 s into the game.
async function openStarted(page) {
  await page.goto(url);
  await page.waitForFunction(() => quatroPage.state === 'waiting');
  await page.evaluate(() => quatroPage.testWait(3));
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => quatroPage.testHeld !== null, null, { timeout: 20000 });
}
const stored = (page) => page.evaluate(() => localStorage.getItem('quatro.settings'));
const note = (page) => page.evaluate(() => document.getElementById('note').textContent);
// The program takes the page's keys within a few of its 5 ms turns.
const settle = (page) => page.waitForTimeout(300);

const browser = await chromium.launch({ executablePath: options.chromium, args: chromiumFlags });
try {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  const errors = collectErrors(page);

  await openStarted(page);
  expect('nothing kept at first', await stored(page), null);
  await page.keyboard.press('Control+Minus');
  await page.keyboard.press('Control+Minus');
  await settle(page);
  expect('after Ctrl+Minus twice, the note', await note(page), 'volume 80%');
  await page.keyboard.press('Control+m');
  await settle(page);
  expect('after Ctrl+M, the note', await note(page), 'som desligado');
  expect('after Ctrl+M, what is kept', await stored(page), kept('yes', 80));

  await page.keyboard.press('F11');
  await settle(page);
  expect('after F11, full screen is kept', (await stored(page)).endsWith('fullscreen=yes\n'), true);

  await openStarted(page);
  expect('opened again, the starting key goes full screen',
         await page.evaluate(() => document.fullscreenElement !== null), true);
  await page.keyboard.press('Control+Equal');
  await settle(page);
  expect('and Ctrl+Plus steps up from the volume kept', await stored(page),
         kept('no', 90).replace('fullscreen=no', 'fullscreen=yes'));
  await page.keyboard.press('F11');
  await settle(page);

  // A damaged entry, and one of 3 MB, which the page reads no further than settings go.
  for (const [what, entry] of [['a damaged entry', 'volume=loud\n'], ['an entry of 3 MB', '#'.repeat(3 << 20)]]) {
    await page.evaluate((text) => localStorage.setItem('quatro.settings', text), entry);
    await openStarted(page);
    const damaged = errors.filter((error) => error.includes('is damaged'));
    expect(`${what}, said`, damaged.length, 1);
    errors.splice(0, errors.length, ...errors.filter((error) => !error.includes('is damaged')));
    expect(`${what}, written afresh`, await stored(page), `${header}muted=no\nvolume=100\nfullscreen=no\n`);
  }

  // Hidden for 2 s, the game does not go on the second it is asked for.
  const setHidden = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await page.evaluate(() => quatroPage.testWait(1));
  await page.waitForTimeout(2000);
  expect('hidden 2 s, the game is not 1 s further', await page.evaluate(() => quatroPage.testHeld), null);
  await setHidden(false);
  await page.waitForFunction(() => quatroPage.testHeld !== null, null, { timeout: 5000 })
    .catch(() => failures.push('shown again, the game does not go on'));
  const held = await page.evaluate(() => quatroPage.testHeld);
  expect('shown again, it goes on to 4 s (and a poll at most)', held >= 4 && held < 4.3, true);
  failures.push(...errors);
} finally {
  await browser.close();
}
finish(failures, 'the page keeps its settings and holds while hidden');
