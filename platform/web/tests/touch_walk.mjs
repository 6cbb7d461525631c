// The page on a phone, in portrait and in landscape (Chromium's emulation of
// a Pixel 7, with touch): a whole game against the computer played by taps
// alone, from the start screen through setup (the name typed as a phone's
// keyboard types it, ENTER beside the picture), the level screen and the
// game to its end banner, then a second game left with the ESC key beside
// the picture. At each screen the canvas must equal the headless program's
// shot of the same taps and presses, the on-screen keys must be the screen's,
// each at least 44 CSS pixels and beside the picture (under it in portrait),
// never over it, the picture as large as the screen allows, and the device's
// keyboard wanted only while the name is typed.
//
// node touch_walk.mjs --page build-web/quatro.html --quatro build/quatro --chromium /usr/bin/chromium --out DIR
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { devices } from 'playwright-core';
import { audioProblems, collectErrors, headlessShots, phoneText, runInBrowser, screenKey, screenPoint, startPage,
         tap, walkScreens, watchAudio } from './page_tools.mjs';

const { values: options } = parseArgs({
  options: { page: { type: 'string' }, quatro: { type: 'string' }, chromium: { type: 'string' },
             out: { type: 'string' } },
});
const startTime = '11:05:00';
const out = resolve(options.out);
mkdirSync(out, { recursive: true });

const enter = screenKey('ENTER', 'Return');
const escape = screenKey('ESC', 'Esc');
const column = (c, y = 120) => tap(20 * c + 153, y);
// The game of tests/golden/one_player_by_taps.script: the computer wins in column 4.
const walk = [
  { wait: 3, shot: 'title', offers: ['ENTER'], keys: [tap(320, 100)] },
  { wait: 1, shot: 'menu', offers: ['1', '2', '3', '4', '5'], keys: [tap(120, 68)] },
  { wait: 1, shot: 'setup', offers: ['ENTER', 'ESC'], typing: true, keys: [phoneText('João'), enter] },
  { wait: 1, shot: 'first_mover', offers: ['C', 'J', 'A', 'ENTER', 'ESC'],
    keys: [screenKey('J', 'J'), enter] },
  { wait: 1, shot: 'level', offers: ['ESPACO', 'ENTER', 'ESC'], keys: [tap(163, 92)] },
  { wait: 2, shot: 'game', offers: ['ESPACO', 'ENTER', 'ESC'], keys: [column(3)] },
  { wait: 8, shot: 'move_2', keys: [column(3, 60)], picture: true },
  { wait: 8, shot: 'move_3', keys: [column(2, 188)] },
  { wait: 8, shot: 'move_4', keys: [column(1, 100)] },
  { wait: 8, shot: 'won_by_the_computer', offers: ['ENTER'], keys: [tap(10, 10)] },
  { wait: 3, shot: 'banner', offers: ['ENTER'], keys: [tap(300, 150)] },
  { wait: 2, shot: 'menu_again', keys: [tap(120, 68)] },
  { wait: 1, shot: 'setup_again', typing: true, keys: [enter] },
  { wait: 1, shot: 'first_mover_again', keys: [screenKey('C', 'C'), enter] },
  { wait: 1, shot: 'level_again', keys: [tap(99, 91)] },
  { wait: 6, shot: 'game_again', offers: ['ESPACO', 'ENTER', 'ESC'], keys: [escape] },
  { wait: 1, shot: 'menu_after_escape', offers: ['1', '2', '3', '4', '5'], keys: [] },
];

// What is wrong with the page as it stands at a step. At the step marked
// `picture` the page is saved as DEVICE.png in the out folder, as docs/page.md shows it.
async function lookAt(page, step, device) {
  const landscape = device.endsWith('landscape');
  if (step.picture) await page.screenshot({ path: join(out, `${device.replaceAll(' ', '_')}.png`) });
  const seen = await page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect().toJSON();
    return {
      viewport: { width: innerWidth, height: innerHeight },
      canvas: box(document.getElementById('screen')),
      keys: [...document.querySelectorAll('#keys button')].map((b) => ({ label: b.textContent, box: box(b) })),
      inputMode: document.getElementById('typing').inputMode,
      focused: document.activeElement === document.getElementById('typing'),
      body: getComputedStyle(document.body),
    };
  });
  const problems = [];
  const labels = seen.keys.map((key) => key.label);
  if (step.offers && labels.join(' ') !== step.offers.join(' ')) {
    problems.push(`the on-screen keys are ${labels.join(' ')}, not ${step.offers.join(' ')}`);
  }
  const { canvas, viewport } = seen;
  for (const { label, box } of seen.keys) {
    if (box.width < 44 || box.height < 44) problems.push(`${label} is ${box.width}x${box.height} CSS pixels`);
    const beside = landscape ? box.left >= canvas.right : box.top >= canvas.bottom;
    if (!beside) problems.push(`${label} is not ${landscape ? 'beside' : 'under'} the picture`);
    if (box.right > viewport.width || box.bottom > viewport.height) problems.push(`${label} is off the screen`);
  }
  // As large as the screen allows: the whole width in portrait, the whole height in landscape.
  const fills = landscape ? Math.abs(canvas.height - viewport.height) < 1 : Math.abs(canvas.width - viewport.width) < 1;
  if (!fills || Math.abs(canvas.width * 3 - canvas.height * 4) > 2) {
    problems.push(`the picture is ${canvas.width}x${canvas.height} on a ${viewport.width}x${viewport.height} screen`);
  }
  const wanted = step.typing ? 'text' : 'none';
  if (seen.inputMode !== wanted || !seen.focused) {
    problems.push(`the typing field asks for ${seen.inputMode}${seen.focused ? '' : ', unfocused'}, not ${wanted}`);
  }
  return problems;
}

// Nothing a finger does moves or selects the page, or opens a menu, and a
// double tap zooms nothing; a pinch may zoom.
async function lookAtGestures(page) {
  return page.evaluate(() => {
    const problems = [];
    const style = getComputedStyle(document.body);
    if (style.touchAction !== 'manipulation') problems.push(`touch-action is ${style.touchAction}`);
    if (style.userSelect !== 'none') problems.push(`user-select is ${style.userSelect}`);
    const viewport = document.querySelector('meta[name=viewport]').content;
    if (/user-scalable|maximum-scale/.test(viewport) || !/viewport-fit=cover/.test(viewport)) problems.push(`viewport ${viewport}`);
    const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    if (document.getElementById('screen').dispatchEvent(menu)) problems.push('a long press opens the menu');
    if (scrollX !== 0 || scrollY !== 0) problems.push(`the page has scrolled to ${scrollX}, ${scrollY}`);
    return problems;
  });
}

const shots = headlessShots(options.quatro, out, walk, startTime);

const done = `${walk.length} screens equal in portrait and in landscape, played by touch alone`;
await runInBrowser(options.chromium, done, async (browser) => {
  const failures = [];
  for (const device of ['Pixel 7', 'Pixel 7 landscape']) {
    const context = await browser.newContext({ ...devices[device] });
    const page = await context.newPage();
    const errors = collectErrors(page);
    await watchAudio(page);
    await page.goto(`${pathToFileURL(resolve(options.page))}?time=${startTime}&speed=max`);
    await page.waitForFunction(() => quatroPage.state === 'waiting');
    const notice = await page.evaluate(() => document.getElementById('screen').getAttribute('aria-label'));
    if (!notice.endsWith('Toque no ecrã ou carregue numa tecla para começar')) {
      failures.push(`${device}: the start screen says ${notice}`);
    }
    await startPage(page, walk, async (page) => {
      const point = await screenPoint(page, 160, 100);
      await page.touchscreen.tap(point.x, point.y);
    });
    const problems = await audioProblems(page);
    problems.push(...await walkScreens(page, walk, shots, (step) => lookAt(page, step, device)));
    problems.push(...await lookAtGestures(page), ...errors);
    failures.push(...problems.map((problem) => `${device}: ${problem}`));
    await context.close();
  }
  return failures;
});
