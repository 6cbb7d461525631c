// The page in a real browser against the headless backend: the same keys at
// the same program times, and at each screen the canvas must equal, pixel for
// pixel, the headless run's shot. The page is held where each of the
// script's waits ends (quatroPage.testWait), so both reach the same moment.
//
// node browser_walk.mjs --page build-web/quatro.html --quatro build/quatro --chromium /usr/bin/chromium
//                       --speed max|1 --out DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';
import { chromiumFlags, readPng } from './page_tools.mjs';

const { values: options } = parseArgs({
  options: { page: { type: 'string' }, quatro: { type: 'string' }, chromium: { type: 'string' },
             speed: { type: 'string' }, out: { type: 'string' } },
});
const startTime = '10:00:00';

// Each step: let the program run `wait` seconds, take the screen `shot`, then
// type. A key is typed text (through the page's text field), a named key
// (a key event), or a character composed the way a dead key makes it.
const text = (characters) => ({ text: characters });
const press = (name) => ({ press: name });
const composed = (dead, character) => ({ dead, character });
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

// The browser's key names and the script's.
const scriptNames = { Enter: 'Return', Escape: 'Esc', Space: 'Space', Backspace: 'Backspace' };
const scriptKeys = (keys) => keys.map((key) => key.press ? `{${scriptNames[key.press]}}`
                                          : (key.text ?? key.character).replaceAll('{', '{{')).join('');

function headlessShots(dir) {
  const lines = walk.flatMap((step) => [`wait ${step.wait}`, `shot ${step.shot}.png`,
                                        ...(step.keys.length ? [`keys ${scriptKeys(step.keys)}`] : [])]);
  writeFileSync(join(dir, 'walk.txt'), lines.join('\n') + '\n');
  execFileSync(resolve(options.quatro), ['--headless', '--script', 'walk.txt', '--time', startTime], { cwd: dir });
  return walk.map((step) => readPng(join(dir, `${step.shot}.png`)));
}

async function typeKeys(page, cdp, keys) {
  for (const key of keys) {
    if (key.press) {
      await page.keyboard.press(key.press === 'Space' ? ' ' : key.press);
    } else if (key.text) {
      await page.keyboard.type(key.text);
    } else {
      await cdp.send('Input.imeSetComposition', { text: key.dead, selectionStart: 1, selectionEnd: 1 });
      await cdp.send('Input.insertText', { text: key.character });
    }
  }
}

async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, rgba: btoa(binary) };
  });
}

// The first pixel that differs, or null.
function firstDifference(canvas, shot) {
  if (canvas.width !== shot.width || canvas.height !== shot.height) {
    return `the canvas is ${canvas.width}x${canvas.height}, the shot ${shot.width}x${shot.height}`;
  }
  const rgba = Buffer.from(canvas.rgba, 'base64');
  for (let i = 0; i < shot.width * shot.height; ++i) {
    const [r, g, b] = [rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]];
    const [er, eg, eb] = [shot.rgb[3 * i], shot.rgb[3 * i + 1], shot.rgb[3 * i + 2]];
    if (r !== er || g !== eg || b !== eb || rgba[4 * i + 3] !== 255) {
      return `pixel (${i % shot.width}, ${Math.floor(i / shot.width)}) is ${[r, g, b]}, the shot's ${[er, eg, eb]}`;
    }
  }
  return null;
}

const out = resolve(options.out);
mkdirSync(out, { recursive: true });
const shots = headlessShots(out);
walk.forEach((step, i) => {
  if (i > 0 && shots[i].rgb.equals(shots[i - 1].rgb)) throw new Error(`the keys before ${step.shot} changed nothing`);
});

const browser = await chromium.launch({ executablePath: options.chromium, args: chromiumFlags });
const failures = [];
try {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(`console: ${message.text()}`); });
  const cdp = await page.context().newCDPSession(page);
  await page.goto(`${pathToFileURL(resolve(options.page))}?time=${startTime}&speed=${options.speed}`);
  await page.waitForFunction(() => quatroPage.state === 'waiting');
  await page.evaluate((seconds) => quatroPage.testWait(seconds), walk[0].wait);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => quatroPage.audioState() === 'running', null, { timeout: 5000 })
    .catch(() => failures.push(`the audio context is ${'not running'} after the starting key`));
  for (const [i, step] of walk.entries()) {
    await page.waitForFunction(() => quatroPage.testHeld !== null, null, { timeout: 60000 });
    const difference = firstDifference(await canvasPixels(page), shots[i]);
    if (difference) failures.push(`${step.shot}: ${difference}`);
    else console.log(`${step.shot}: the canvas equals the headless shot`);
    await typeKeys(page, cdp, step.keys);
    if (i + 1 < walk.length) await page.evaluate((seconds) => quatroPage.testWait(seconds), walk[i + 1].wait);
  }
  failures.push(...errors);
} finally {
  await browser.close();
}
if (failures.length) {
  console.error(failures.join('\n'));
  process.exit(1);
}
console.log(`${walk.length} screens equal, no page errors, audio running`);
