// The page played with a gamepad alone (a scripted Gamepad API in the
// standard mapping): a press starts the page, Start passes the title, the
// D-pad moves the highlight among the on-screen keys and A presses the one
// highlighted, B is Esc; on the game screen right moves the cursor and A
// drops. From the menu to a dropped piece, the canvas at each step equal to
// the headless program's shot of the keys the pad must have typed, and the
// highlight where the presses put it.
//
// node gamepad_walk.mjs --page build-web/quatro.html --quatro build/quatro --chromium /usr/bin/chromium --out DIR
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { collectErrors, headlessShots, padButton, runInBrowser, scriptedGamepad, startPage,
         walkScreens } from './page_tools.mjs';

const { values: options } = parseArgs({
  options: { page: { type: 'string' }, quatro: { type: 'string' }, chromium: { type: 'string' },
             out: { type: 'string' } },
});
const startTime = '10:00:00';
const pad = padButton;
const walk = [
  // The press that started the page reached no screen: the highlight shows from the next on.
  { wait: 3, shot: 'title', highlight: null, keys: [pad('start', '{Return}')] },
  { wait: 1, shot: 'menu', highlight: '1', keys: [pad('down', ''), pad('up', ''), pad('a', '1')] },
  { wait: 1, shot: 'setup', highlight: 'ENTER', keys: [pad('a', '{Return}')] },
  { wait: 1, shot: 'first_mover', highlight: 'C',
    keys: [pad('right', ''), pad('right', ''), pad('left', ''), pad('a', 'J'), pad('start', '{Return}')] },
  { wait: 1, shot: 'level', highlight: 'ESPACO',
    keys: [pad('a', '{Space}'), pad('left', ''), pad('right', ''), pad('right', ''), pad('a', '{Return}')] },
  { wait: 2, shot: 'game', highlight: null,
    keys: [pad('right', '{Space}'), pad('right', '{Space}'), pad('left', '{Space}{Space}{Space}{Space}{Space}{Space}'),
           pad('a', '{Return}')] },
  // The computer thinks: ESC, the one key it takes, is highlighted, and B is Esc too.
  { wait: 3, shot: 'dropped', highlight: 'ESC', keys: [pad('b', '{Esc}')] },
  { wait: 1, shot: 'menu_again', highlight: '1', keys: [] },
];

const out = resolve(options.out);
mkdirSync(out, { recursive: true });
const shots = headlessShots(options.quatro, out, walk, startTime);

await runInBrowser(options.chromium, `${walk.length} screens equal, played with a gamepad alone`, async (browser) => {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  await page.addInitScript(scriptedGamepad);
  const errors = collectErrors(page);
  await page.goto(`${pathToFileURL(resolve(options.page))}?time=${startTime}&speed=max`);
  await startPage(page, walk, (page) => page.evaluate(() => testGamepad.press('a')));
  const highlighted = () => page.evaluate(() => {
    const button = document.querySelector('#keys button.highlighted');
    return button ? button.textContent : null;
  });
  const differences = await walkScreens(page, walk, shots, async (step) => {
    const seen = await highlighted();
    return seen === step.highlight ? [] : [`the highlight is on ${seen}, not ${step.highlight}`];
  });
  return [...differences, ...errors];
});
