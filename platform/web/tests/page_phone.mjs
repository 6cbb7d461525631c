// What a phone meets on the page beyond a game's walk: choosing the menu's
// line 5 ("SAIR PARA O DOS") on the picture, by a tap and by a click, ends
// the game at the notice "O jogo terminou.", which waits for a gesture of its
// own rather than starting again at once; and opened from a file, the page
// has what a phone's browser reads (a description, theme colour, the metas
// of an app added to an iPhone's home screen, a Content-Security-Policy),
// asks for no file beside it (no manifest, no icon), and its hidden typing
// field's caret is transparent; before the program arrives the page shows
// the start screen's words, and a key pressed then starts the game once the
// program is there.
//
// node page_phone.mjs --page build-web/quatro.html --chromium /usr/bin/chromium
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { devices } from 'playwright-core';
import { collectErrors, runInBrowser, screenPoint } from './page_tools.mjs';

const { values: options } = parseArgs({ options: { page: { type: 'string' }, chromium: { type: 'string' } } });
const url = `${pathToFileURL(resolve(options.page))}?time=10:00:00&speed=max`;

// The menu, as its on-screen keys say it is there.
const menuShown = (page) => page.waitForFunction(
  () => [...document.querySelectorAll('#keys button')].map((button) => button.textContent).join() === '1,2,3,4,5',
  null, { timeout: 20000 });
const notice = (page) => page.evaluate(() => document.getElementById('screen').getAttribute('aria-label'));

// Line 5 of the menu chosen on the picture, with a finger or a mouse as `choose` does.
async function leaveFromTheMenu(browser, context, choose) {
  const page = await context.newPage();
  const errors = collectErrors(page);
  await page.goto(url);
  await page.waitForFunction(() => quatroPage.state === 'waiting');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(500);
  await page.keyboard.press('Enter');  // past the title
  await menuShown(page);
  const point = await screenPoint(page, 120, 132);
  await choose(page, point);
  // The program ends within its next few turns, however busy the machine;
  // the notice must then stay.
  await page.waitForFunction(() => quatroPage.state === 'waiting'
    && (document.getElementById('screen').getAttribute('aria-label') || '').startsWith('O jogo terminou.'),
  null, { timeout: 20000 }).catch(() => {});
  await page.waitForTimeout(1000);
  const problems = [];
  const state = await page.evaluate(() => quatroPage.state);
  const said = await notice(page);
  if (state !== 'waiting' || !said || !said.startsWith('O jogo terminou.')) {
    problems.push(`the notice does not wait: the page is ${state}, the canvas says ${JSON.stringify(said)}`);
  }
  await page.close();
  return [...problems, ...errors];
}

// What is wrong with the page's head and its typing field.
async function headProblems(browser) {
  const page = await browser.newPage();
  const errors = collectErrors(page);
  await page.goto(url);
  await page.waitForFunction(() => quatroPage.state === 'waiting');
  const seen = await page.evaluate(() => ({
    metas: Object.fromEntries([...document.querySelectorAll('meta[name], meta[http-equiv]')]
      .map((meta) => [meta.name || meta.httpEquiv, meta.content])),
    links: [...document.querySelectorAll('link')].map((link) => link.rel),
    caret: getComputedStyle(document.getElementById('typing')).caretColor,
    notice: document.getElementById('screen').getAttribute('aria-label'),
  }));
  await page.close();
  const problems = [];
  const wanted = { description: /\S/, 'theme-color': /^#/, 'apple-mobile-web-app-capable': /^yes$/,
                   'apple-mobile-web-app-status-bar-style': /^black-translucent$/,
                   'Content-Security-Policy': /script-src 'sha256-/ };
  for (const [name, pattern] of Object.entries(wanted)) {
    if (!pattern.test(seen.metas[name] ?? '')) problems.push(`the meta ${name} is ${JSON.stringify(seen.metas[name])}`);
  }
  if (seen.links.length) problems.push(`from a file, the page links ${seen.links.join(', ')}`);
  if (seen.caret !== 'rgba(0, 0, 0, 0)') problems.push(`the typing field's caret is ${seen.caret}`);
  return { problems: [...problems, ...errors], notice: seen.notice };
}

// The words shown while the program is on its way (held back 2 s here),
// which must be its start screen's `notice`, and a key pressed meanwhile.
async function loadingProblems(browser, notice) {
  const page = await browser.newPage();
  const errors = collectErrors(page);
  await page.addInitScript(() => {
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = (...args) => new Promise((done) => setTimeout(done, 2000)).then(() => instantiate(...args));
    document.addEventListener('DOMContentLoaded', () => {
      window.wordsBefore = document.getElementById('loading')?.innerText.replace(/\s+/g, ' ').trim();
    });
  });
  await page.goto(url);
  await page.waitForFunction(() => window.wordsBefore !== undefined);
  await page.keyboard.press('Enter');
  const started = await page.waitForFunction(() => quatroPage.state === 'running', null, { timeout: 10000 })
    .then(() => true, () => false);
  const before = await page.evaluate(() => window.wordsBefore);
  await page.close();
  const problems = [];
  if (!started) problems.push('a key pressed before the program came does not start it');
  if (before !== notice) problems.push(`before the program, the page says ${JSON.stringify(before)}, not ${JSON.stringify(notice)}`);
  return [...problems, ...errors];
}

await runInBrowser(options.chromium, 'line 5 on the picture ends at the notice, by a tap and by a click; the head is a phone\'s', async (browser) => {
  const head = await headProblems(browser);
  const problems = [...head.problems, ...await loadingProblems(browser, head.notice)];
  const phone = await browser.newContext({ ...devices['Pixel 7'] });
  problems.push(...(await leaveFromTheMenu(browser, phone, (page, point) => page.touchscreen.tap(point.x, point.y)))
    .map((problem) => `by a tap: ${problem}`));
  await phone.close();
  const desk = await browser.newContext({ viewport: { width: 960, height: 720 } });
  problems.push(...(await leaveFromTheMenu(browser, desk, (page, point) => page.mouse.click(point.x, point.y)))
    .map((problem) => `by a click: ${problem}`));
  await desk.close();
  return problems;
});
