// When the page listens for gamepads, since the browser polls for them all
// the while it does: from the page's start, so that a pad can start it; after
// a key or a click that starts it, not at all (no listener, no call to
// navigator.getGamepads), and a pad's press then reaches nothing; but when a
// pad has played on this page before, as the browser keeps in mind, or
// started it, or the browser has shown the page one, the listening goes on and
// the pad plays.
//
// node gamepad_listening.mjs --page build-web/quatro.html --chromium /usr/bin/chromium
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { collectErrors, runInBrowser, scriptedGamepad, startPage } from './page_tools.mjs';

const { values: options } = parseArgs({ options: { page: { type: 'string' }, chromium: { type: 'string' } } });
const url = `${pathToFileURL(resolve(options.page))}?time=10:00:00&speed=max`;
const padMemory = 'quatro.gamepad';

const byKey = (page) => page.keyboard.press('Enter');
const byClick = (page) => page.mouse.click(480, 360);
const byPad = (page) => page.evaluate(() => testGamepad.press('a'));
// A pad the browser has shown the page, its press not yet polled, then a key.
const byKeyPadConnected = async (page) => {
  await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  await byKey(page);
};
const cases = [
  { name: 'a key start', remembered: false, begin: byKey, listens: false },
  { name: 'a click start', remembered: false, begin: byClick, listens: false },
  { name: 'a key start, a pad used here before', remembered: true, begin: byKey, listens: true },
  { name: 'a pad start', remembered: false, begin: byPad, listens: true },
  { name: 'a key start, a pad connected', remembered: false, begin: byKeyPadConnected, listens: true },
];
// The program held on the title, 3 s into the game.
const walk = [{ wait: 3 }];

// How many gamepadconnected listeners the page's window has.
async function padListeners(page) {
  const cdp = await page.context().newCDPSession(page);
  const { result } = await cdp.send('Runtime.evaluate', { expression: 'window' });
  const { listeners } = await cdp.send('DOMDebugger.getEventListeners', { objectId: result.objectId });
  await cdp.detach();
  return listeners.filter((listener) => listener.type === 'gamepadconnected').length;
}

await runInBrowser(options.chromium, `${cases.length} starts, listening for pads as they should`, async (browser) => {
  const problems = [];
  for (const { name, remembered, begin, listens } of cases) {
    const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
    const page = await context.newPage();
    await page.addInitScript(scriptedGamepad);
    // Counts the page's calls, the scripted pad's answering them.
    await page.addInitScript(() => {
      const gamepads = navigator.getGamepads;
      window.padCalls = 0;
      navigator.getGamepads = () => {
        ++window.padCalls;
        return gamepads();
      };
    });
    if (remembered) await page.addInitScript((key) => localStorage.setItem(key, 'used'), padMemory);
    const errors = collectErrors(page);
    const expect = (what, actual, expected) => {
      if (actual !== expected) problems.push(`${name}: ${what}: ${JSON.stringify(actual)}, not ${JSON.stringify(expected)}`);
      else console.log(`${name}: ${what}: ${JSON.stringify(actual)}`);
    };
    await page.goto(url);
    await page.waitForFunction(() => quatroPage.state === 'waiting');
    expect('before the start, pad listeners', await padListeners(page), 1);
    await startPage(page, walk, begin);
    await page.waitForFunction(() => quatroPage.testHeld !== null, null, { timeout: 20000 });
    expect('on the title, pad listeners', await padListeners(page), listens ? 1 : 0);
    const callsBefore = await page.evaluate(() => window.padCalls);

    // Start on the pad: past the title to the menu, its first key highlighted, if the pad reaches the game.
    await page.evaluate(() => testGamepad.press('start'));
    if (listens) await page.waitForFunction(() => testGamepad.pending === 0);
    else await page.waitForTimeout(1000);  // time enough for a poll that must not come
    await page.evaluate(() => quatroPage.testWait(1));
    await page.waitForFunction(() => quatroPage.testHeld !== null, null, { timeout: 20000 });
    const highlight = await page.evaluate(() => document.querySelector('#keys button.highlighted')?.textContent ?? null);
    expect('after Start on the pad, the highlight', highlight, listens ? '1' : null);
    if (!listens) expect('calls to getGamepads after the start', await page.evaluate(() => window.padCalls), callsBefore);
    const kept = await page.evaluate((key) => localStorage.getItem(key), padMemory);
    expect('a pad remembered', kept, listens ? 'used' : null);
    problems.push(...errors.map((error) => `${name}: ${error}`));
    await context.close();
  }
  return problems;
});
