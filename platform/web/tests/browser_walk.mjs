// The page in a real browser against the headless backend: the same keys at
// the same program times, and at each screen the canvas must equal, pixel for
// pixel, the headless run's shot. The page is held where each of the
// script's waits ends (quatroPage.testWait), so both reach the same moment.
//
// node browser_walk.mjs --page build-web/quatro.html --quatro build/quatro --chromium /usr/bin/chromium
//                       --speed max|1 --out DIR
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { audioProblems, collectErrors, composed, headlessShots, press, runInBrowser, startPage, text, walkScreens,
         watchAudio }
  from './page_tools.mjs';

const { values: options } = parseArgs({
  options: { page: { type: 'string' }, quatro: { type: 'string' }, chromium: { type: 'string' },
             speed: { type: 'string' }, out: { type: 'string' } },
});
const startTime = '10:00:00';

const walk = [
  { wait: 3, shot: 'title', keys: [text('x')] },
  { wait: 1, shot: 'menu', keys: [text('4')] },
  { wait: 1, shot: 'instructions1', keys: [press('Space')] },
  { wait: 1, shot: 'instructions2', keys: [text('x')] },
  { wait: 1, shot: 'menu_again', keys: [text('1')] },
  { wait: 1, shot: 'setup', keys: [text('Jo'), composed('~', 'ã'), text('o Çéx'), press('Backspace'), press('Enter')] },
  { wait: 1, shot: 'setup_named', keys: [text('J'), press('Enter')] },
  { wait: 1, shot: 'level', keys: [press('Space'), press('Enter')] },
  { wait: 2, shot: 'game', keys: [press('Space'), press('Space'), press('Enter')] },
  { wait: 4, shot: 'game_moved', keys: [] },
];

const out = resolve(options.out);
mkdirSync(out, { recursive: true });
const shots = headlessShots(options.quatro, out, walk, startTime);

await runInBrowser(options.chromium, `${walk.length} screens equal, no page errors, audio running`, async (browser) => {
  const failures = [];
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  const errors = collectErrors(page);
  await watchAudio(page);
  await page.goto(`${pathToFileURL(resolve(options.page))}?time=${startTime}&speed=${options.speed}`);
  await startPage(page, walk);
  failures.push(...await audioProblems(page));
  failures.push(...await walkScreens(page, walk, shots));
  return [...failures, ...errors];
});
