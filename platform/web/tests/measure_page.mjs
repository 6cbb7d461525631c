// Figures of the page in headless Chromium: its size, the time from opening
// it to the start screen and from the starting key to the title, the CPU
// the browser takes while the menu waits, its wake-ups (timers set) and the
// audio context's state then, the time from a key to the screen it brings,
// and how the sound is queued.
//
// node measure_page.mjs --page build-web/quatro.html --chromium /usr/bin/chromium
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';
import { chromiumFlags } from './page_tools.mjs';

const { values: options } = parseArgs({ options: { page: { type: 'string' }, chromium: { type: 'string' } } });
const ticksPerSecond = 100;

// CPU seconds of all the processes this one started (the browser's), and theirs.
function browserCpuSeconds() {
  const root = process.pid;
  const children = new Map();
  const cpu = new Map();
  for (const name of readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
    try {
      const fields = readFileSync(`/proc/${name}/stat`, 'utf8').split(') ')[1].split(' ');
      const parent = Number(fields[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(name)]);
      cpu.set(Number(name), (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
    } catch { /* gone meanwhile */ }
  }
  let total = -cpu.get(root);
  for (const stack = [root]; stack.length;) {
    const pid = stack.pop();
    total += cpu.get(pid) ?? 0;
    stack.push(...(children.get(pid) ?? []));
  }
  return total;
}

async function cpuWhile(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const [cpu0, task0] = [browserCpuSeconds(), await task()];
  await page.waitForTimeout(seconds * 1000);
  const [cpu1, task1] = [browserCpuSeconds(), await task()];
  return { browser: (cpu1 - cpu0) / seconds, pageThread: (task1 - task0) / seconds };
}

const percent = (fraction) => `${(100 * fraction).toFixed(2)}%`;
const browser = await chromium.launch({ executablePath: options.chromium, args: chromiumFlags });
try {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  console.log(`page: ${statSync(options.page).size} bytes`);
  await page.waitForTimeout(3000);  // the browser's own start settles
  const idle = await cpuWhile(page, 10);
  console.log(`blank page: browser ${percent(idle.browser)} of a core, page thread ${percent(idle.pageThread)}`);

  // Every picture shown and every block of sound queued, as the page sees them.
  await page.addInitScript(() => {
    window.addEventListener('DOMContentLoaded', () => {
      const { showScreen, queueSound } = quatroPage;
      window.shown = [];
      window.addEventListener('keydown', () => { window.keyAt ??= performance.now(); }, { capture: true });
      window.sound = [];
      window.timers = 0;
      const { setTimeout } = window;
      window.setTimeout = (...args) => { ++window.timers; return setTimeout(...args); };
      quatroPage.showScreen = (...args) => { window.shown.push(performance.now()); showScreen(...args); };
      quatroPage.queueSound = (samples, startFrame) => {
        window.sound.push({ startFrame, frames: samples.length, now: quatroPage.audioFrame() });
        queueSound(samples, startFrame);
      };
    });
  });
  await page.goto(pathToFileURL(resolve(options.page)).href);
  await page.waitForFunction(() => quatroPage.state === 'waiting');
  const opened = await page.evaluate(() => ({ start: performance.now(), shown: window.shown.length }));
  console.log(`opening to the start screen: ${opened.start.toFixed(0)} ms`);
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => window.shown.length > n, opened.shown);
  const title = await page.evaluate((n) => window.shown[n] - window.keyAt, opened.shown);
  console.log(`starting key to the title's first picture: ${title.toFixed(0)} ms`);

  // The title, its theme playing.
  const title10 = await cpuWhile(page, 10);
  const sound = await page.evaluate(() => window.sound);
  const afterSilence = sound.slice(1).filter((block, i) => block.startFrame !== sound[i].startFrame + sound[i].frames).length;
  const late = sound.filter((block) => block.startFrame < block.now).length;
  const lead = sound.map((block) => block.startFrame - block.now);
  console.log(`title, 10 s: ${sound.length} blocks of sound, ${afterSilence} after a silence, ${late} late; ` +
              `queued ${Math.min(...lead)} to ${Math.max(...lead)} frames ahead`);
  console.log(`title with its music: browser ${percent(title10.browser)} of a core, ` +
              `page thread ${percent(title10.pageThread)}`);

  await page.keyboard.press('x');
  await page.waitForTimeout(2000);
  const timers = await page.evaluate(() => window.timers);
  const menu = await cpuWhile(page, 10);
  const wakes = ((await page.evaluate(() => window.timers)) - timers) / 10;
  console.log(`menu waiting: browser ${percent(menu.browser)} of a core, page thread ${percent(menu.pageThread)}, ` +
              `${wakes.toFixed(1)} timers a second, audio ${await page.evaluate(() => quatroPage.audioState())}`);
  const pictures = await page.evaluate(() => window.shown.length);
  await page.waitForTimeout(2000);
  console.log(`pictures drawn while the menu waits 2 s: ${(await page.evaluate(() => window.shown.length)) - pictures}`);

  // The instructions, from the key that asks for them: a wait woken at once, or at its next wake.
  const shown = await page.evaluate(() => { window.keyAt = undefined; return window.shown.length; });
  await page.keyboard.press('4');
  await page.waitForFunction((n) => window.shown.length > n, shown);
  const instructions = await page.evaluate((n) => window.shown[n] - window.keyAt, shown);
  console.log(`menu key to the instructions' first picture: ${instructions.toFixed(0)} ms`);
} finally {
  await browser.close();
}
