// What the browser tests and the page measurements share.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { gzipSync, inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { chromiumFlags } from './page_drivers.mjs';

export { chromiumFlags };

// Runs `test` on Debian's Chromium at `executablePath`, closes it, and ends
// the run failed with the problems `test` returned, or says `done`.
export async function runInBrowser(executablePath, done, test) {
  const browser = await chromium.launch({ executablePath, args: chromiumFlags });
  let problems = [];
  try {
    problems = await test(browser);
  } finally {
    await browser.close();
  }
  finish(problems, done);
}

// An 8-bit RGB PNG, as the headless backend writes them: { width, height, rgb }.
export function readPng(file) {
  const bytes = readFileSync(file);
  let width = 0;
  let height = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error(`${file}: not 8-bit RGB without interlace`);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const up = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const upLeft = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      const paeth = () => {
        const p = left + up - upLeft;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        return pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      };
      const predictor = [0, left, up, (left + up) >> 1, filter === 4 ? paeth() : 0][filter];
      rgb[y * stride + x] = (line[x] + predictor) & 0xFF;
    }
  }
  return { width, height, rgb };
}

// A walk is a list of steps: let the program run `wait` seconds, take the
// screen `shot`, then type. A key is typed text (through the page's text
// field), a named key (a key event), a character composed the way a dead
// key makes it, or text as a phone's keyboard types it (composed word by
// word); or a tap on the screen's pixel (x, y), a press of the on-screen
// key of that label, whose data-key names its key in scripts, or a press of
// a gamepad's button (see scriptedGamepad) with the keys, as a script writes
// them, that it must type.
export const text = (characters) => ({ text: characters });
export const press = (name) => ({ press: name });
export const composed = (dead, character) => ({ dead, character });
export const phoneText = (words) => ({ phone: words });
export const tap = (x, y) => ({ tap: [x, y] });
export const screenKey = (label, key) => ({ label, key });
// The on-screen key reached with Tab, as a keyboard or a switch reaches it,
// left focused a moment, and pressed with Enter.
export const focusedKey = (label, key) => ({ label, key, focus: true });
export const padButton = (name, types) => ({ pad: name, types });

// The browser's key names and the script's.
const scriptNames = { Enter: 'Return', Escape: 'Esc', Space: 'Space', Backspace: 'Backspace' };
const scriptKey = (key) => key.press ? `{${scriptNames[key.press]}}`
                                     : (key.text ?? key.character ?? key.phone).replaceAll('{', '{{');
// A step's keys as script lines: the typed ones together, each tap and press on its own.
function scriptLines(keys) {
  const lines = [];
  for (const key of keys) {
    if (key.pad !== undefined) {
      if (key.types) lines.push(`keys ${key.types}`);
    } else if (key.tap) lines.push(`tap ${key.tap[0]} ${key.tap[1]}`);
    else if (key.label) lines.push(`press ${key.label}`);
    else if (lines.length && lines.at(-1).startsWith('keys ')) lines[lines.length - 1] += scriptKey(key);
    else lines.push(`keys ${scriptKey(key)}`);
  }
  return lines;
}

// The headless program's shots of the walk's steps, made in `dir`, each of
// which must differ from the one before or the walk tests nothing; and with
// `audio`, its sound in that WAV file in `dir`.
export function headlessShots(quatro, dir, walk, startTime, audio = null) {
  const lines = walk.flatMap((step) => [`wait ${step.wait}`, `shot ${step.shot}.png`, ...scriptLines(step.keys)]);
  writeFileSync(join(dir, 'walk.txt'), lines.join('\n') + '\n');
  execFileSync(resolve(quatro), ['--headless', '--script', 'walk.txt', '--time', startTime,
                                 ...(audio ? ['--audio', audio] : [])], { cwd: dir });
  const shots = walk.map((step) => readPng(join(dir, `${step.shot}.png`)));
  walk.forEach((step, i) => {
    if (i > 0 && shots[i].rgb.equals(shots[i - 1].rgb)) throw new Error(`the keys before ${step.shot} changed nothing`);
  });
  return shots;
}

// Ends a test: its failures on stderr and status 1, or `success` on stdout.
export function finish(failures, success) {
  if (failures.length) {
    console.error(failures.join('\n'));
    process.exit(1);
  }
  console.log(success);
}

// The page's errors and the console's, as they come.
export function collectErrors(page) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(`console: ${message.text()}`); });
  return errors;
}

// Notes whether the page's audio context ever runs: at speed max the page may
// already have let it rest again, after the title's music, by the time a
// check looks. Called before the page is loaded.
export async function watchAudio(page) {
  await page.addInitScript(() => {
    const Context = window.AudioContext;
    window.AudioContext = class extends Context {
      constructor(...options) {
        super(...options);
        this.addEventListener('statechange', () => { if (this.state === 'running') window.audioHasRun = true; });
      }
    };
  });
}

// What is wrong if the audio context has not run since the page started.
export async function audioProblems(page) {
  return page.waitForFunction(() => window.audioHasRun || quatroPage.audioState() === 'running', null,
                              { timeout: 5000 })
    .then(() => [], () => ['the audio context is not running after the starting gesture']);
}

// Starts the loaded page with a key (or as `begin` does), the program held
// where the walk's first wait ends.
export async function startPage(page, walk, begin = (page) => page.keyboard.press('Enter')) {
  await page.waitForFunction(() => quatroPage.state === 'waiting');
  await page.evaluate((seconds) => quatroPage.testWait(seconds), walk[0].wait);
  await begin(page);
}

// Follows the walk on the started page: at each step the canvas must equal
// the headless shot, and `atEachScreen(step)` may look at the page and
// return what is wrong there. Returns what differed.
export async function walkScreens(page, walk, shots, atEachScreen = async () => []) {
  // Chromium's input method composes text as a phone's keyboard and a dead key do.
  const cdp = page.context ? await page.context().newCDPSession(page) : null;
  const differences = [];
  for (const [i, step] of walk.entries()) {
    await page.waitForFunction(() => quatroPage.testHeld !== null, null, { timeout: 60000 });
    const difference = firstDifference(await canvasPixels(page), shots[i]);
    if (difference) differences.push(`${step.shot}: ${difference}`);
    else console.log(`${step.shot}: the canvas equals the headless shot`);
    differences.push(...(await atEachScreen(step)).map((problem) => `${step.shot}: ${problem}`));
    await typeKeys(page, cdp, step.keys);
    if (i + 1 < walk.length) await page.evaluate((seconds) => quatroPage.testWait(seconds), walk[i + 1].wait);
  }
  return differences;
}

async function typeKeys(page, cdp, keys) {
  for (const key of keys) {
    if (key.press) {
      await page.keyboard.press(key.press === 'Space' ? ' ' : key.press);
    } else if (key.text) {
      await page.keyboard.type(key.text);
    } else if (key.phone) {
      // As a phone's keyboard does: the word composed letter by letter, then committed.
      for (let length = 1; length <= [...key.phone].length; ++length) {
        const word = [...key.phone].slice(0, length).join('');
        await cdp.send('Input.imeSetComposition', { text: word, selectionStart: length, selectionEnd: length });
      }
      await cdp.send('Input.insertText', { text: key.phone });
    } else if (key.pad) {
      await pressPadButton(page, key.pad);
    } else if (key.tap) {
      const point = await screenPoint(page, ...key.tap);
      await page.touchscreen.tap(point.x, point.y);
    } else if (key.label) {
      const button = page.locator(`#keys button[data-key="${key.key}"]`);
      const label = await button.textContent({ timeout: 5000 });
      if (label !== key.label) throw new Error(`the on-screen key ${key.key} says ${label}, not ${key.label}`);
      if (key.focus) await pressFocused(page, button);
      else await button.tap();
    } else {
      await cdp.send('Input.imeSetComposition', { text: key.dead, selectionStart: 1, selectionEnd: 1 });
      await cdp.send('Input.insertText', { text: key.character });
    }
  }
}

// Tab until `button` has the focus, a few of the page's turns for anything
// to take it away, then Enter on it.
async function pressFocused(page, button) {
  const focused = () => button.evaluate((element) => document.activeElement === element);
  for (let tabs = 0; tabs < 20 && !(await focused()); ++tabs) await page.keyboard.press('Tab');
  await page.evaluate(() => new Promise((done) => setTimeout(() => requestAnimationFrame(() => done()), 50)));
  if (!(await focused())) throw new Error(`the focus does not stay on the on-screen key ${await button.textContent()}`);
  await page.keyboard.press('Enter');
}

// A gamepad in the standard mapping that the test presses: each poll of
// navigator.getGamepads() takes the next of the states queued. Run before the
// page's own script (page.addInitScript).
export function scriptedGamepad() {
  const indices = { up: 12, down: 13, left: 14, right: 15, a: 0, b: 1, start: 9 };
  const queued = [];
  let held = [];
  const pad = () => ({ id: 'scripted', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                       buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: held.includes(i), value: 0 })) });
  navigator.getGamepads = () => {
    if (queued.length) held = queued.shift();
    return [pad()];
  };
  // Plugged in, as the browser says once a pad's button is first pressed.
  let plugged = false;
  window.testGamepad = {
    press(name) {
      queued.push([indices[name]], []);
      if (!plugged) window.dispatchEvent(new Event('gamepadconnected'));
      plugged = true;
    },
    get pending() { return queued.length; },
  };
}

// One press of the scripted gamepad's button, once the page has seen it down and up.
async function pressPadButton(page, name) {
  await page.evaluate((name) => testGamepad.press(name), name);
  await page.waitForFunction(() => testGamepad.pending === 0);
}

// Where the screen's pixel (x, y) lies on the page, at the pixel's centre.
export async function screenPoint(page, x, y) {
  return page.evaluate(([x, y]) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { x: box.left + (x + 0.5) * box.width / canvas.width, y: box.top + (y + 0.5) * box.height / canvas.height };
  }, [x, y]);
}

export async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, rgba: btoa(binary) };
  });
}

// The first pixel that differs, or null.
export function firstDifference(canvas, shot) {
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

// A static host on 127.0.0.1: the folder `host.root`'s files as they are,
// nothing else. The folder it serves can change, as a host's does when a new
// build is put there; and where `host.cut(request)` says so, a file comes
// cut short in transit, its first half only, as if whole: the connection
// closes where a response without a length ends. With `host.gzip`, every
// file is sent compressed, as static hosts send them, and `host.sent`
// counts the bytes of the files sent.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json',
                '.png': 'image/png' };
export function serveSite(host) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = resolve(host.root, '.' + (path.endsWith('/') ? path + 'index.html' : path));
    let body = null;
    if (file.startsWith(host.root + sep) && types[extname(file)]) {
      try { body = readFileSync(file); } catch { body = null; }
    }
    if (!body) {
      response.writeHead(404).end();
      return;
    }
    if (host.cut && host.cut(request)) {
      const head = `HTTP/1.1 200 OK\r\nContent-Type: ${types[extname(file)]}\r\nConnection: close\r\n\r\n`;
      request.socket.end(Buffer.concat([Buffer.from(head), body.subarray(0, body.length >> 1)]));
      return;
    }
    if (host.gzip) {
      const compressed = gzipSync(body, { level: 9 });
      host.sent = (host.sent ?? 0) + compressed.length;
      response.writeHead(200, { 'Content-Type': types[extname(file)], 'Content-Encoding': 'gzip' }).end(compressed);
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] }).end(body);
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

// Debian's Chromium at `executablePath` with a profile of its own in `dir`
// (Chromium installs no worker nor app from a private window), its first
// page, and `close()`, which also removes the profile.
export async function launchWithProfile(executablePath, dir) {
  const profile = mkdtempSync(join(dir, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, args: chromiumFlags, viewport: { width: 960, height: 720 } });
  const page = context.pages()[0] ?? await context.newPage();
  const close = async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, page, close };
}
