// The page as the partner of a window's game over the network: the host's
// window (on an X server of its own) serves the site folder, and the page in
// a browser engine opens the link it gives, as a phone would. A page with a
// wrong code is refused first, and says so. Both sides then type their share
// of a two-player game; at each still screen the host's F12 shot and the
// page's canvas must be the same, pixel for pixel; what the browser played,
// recorded, holds each sound of the host's game from the page's first key to
// the four in a row, as long as the host's recording replayed headless plays
// it, and nothing else. Then the partner leaves for the page's own copy
// (quatro.html?join=LINK), which joins again, catches up and plays on; and
// when the host ends, the page keeps the last picture with the notice across
// its last row.
//
// node page_partner.mjs --site build-web/site --quatro build/quatro --engine chromium|firefox|webkit
//   --browser /usr/bin/chromium|/usr/bin/firefox-esr|/usr/bin/WebKitWebDriver --out DIR
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { openEngine, startXServer } from './page_drivers.mjs';
import { canvasPixels, collectErrors, finish, firstDifference, readPng } from './page_tools.mjs';
import { joinPauses, readWav, recordingRate, soundStretches, startSoundServer, stretchProblems, writeRecording }
  from './sound_recording.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, quatro: { type: 'string' }, engine: { type: 'string' },
             browser: { type: 'string' }, out: { type: 'string' } },
});
const out = resolve(options.out);
rmSync(out, { recursive: true, force: true });
mkdirSync(join(out, 'data'), { recursive: true });
// How long anything the test waits for may take on a busy machine.
const patience = 20000;
// How far a sound's length may differ from the host's, and the pauses in the
// output joined into one sound, as the page's own walks forgive them.
const tolerance = options.engine === 'webkit' ? 0.025 : 0.005;
const pauseGap = options.engine === 'webkit' ? 0.25 : 0;

// Until `check` returns something other than undefined, or the patience runs out.
async function until(what, check) {
  for (const end = Date.now() + patience; Date.now() < end;) {
    const found = await check();
    if (found !== undefined) return found;
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`no ${what} after ${patience / 1000} s`);
}

// An X server for the host's window.
const xvfb = await startXServer();
const env = { ...process.env, DISPLAY: xvfb.display, XDG_DATA_HOME: join(out, 'data'), SDL_AUDIODRIVER: 'dummy' };
delete env.SDL_VIDEODRIVER;

// What is wrong with the page's sound, against the host's: its recording
// replayed headless, from the silence at the page's first key (by then the
// page had joined and caught up, and the browser's audio, which may take
// more than a second to open its device at the start, is running) to the
// host's shot `until`; the two aligned on the last sound, which may differ
// by a few of the host's frames.
function soundProblems(recorded, until) {
  execFileSync(resolve(options.quatro), ['--headless', '--script', 'session.txt', '--audio', 'host.wav'], { cwd: out });
  let [at, firstKey, shotAt] = [0, null, null];
  for (const line of readFileSync(join(out, 'session.txt'), 'utf8').split('\n')) {
    if (line.startsWith('wait ')) at += Number(line.slice(5));
    if (line.startsWith('keys ')) firstKey ??= at;
    if (line === `shot ${until}`) shotAt = at;
  }
  if (firstKey === null || shotAt === null) return [`no key or no shot ${until} in the host's recording`];
  const wav = readWav(join(out, 'host.wav'));
  const all = soundStretches(wav.samples, wav.rate);
  const margin = 0.05;
  let from = firstKey;
  for (let moved = true; moved;) {
    moved = false;
    for (const { start, end } of all) {
      if (start - margin < from && from < end + margin) [from, moved] = [end + margin, true];
    }
  }
  const expected = all.filter(({ start }) => start >= from && start < shotAt);
  const heard = joinPauses(soundStretches(recorded, recordingRate), pauseGap);
  if (expected.length < 2) return [`the host's game has ${expected.length} sounds from ${from.toFixed(3)} s`];
  if (!heard.length) return ['the page played no sound'];
  const offset = heard.at(-1).start - expected.at(-1).start;
  console.log(`heard ${heard.length} sounds, the host's game ${expected.length} from ${from.toFixed(3)} s`);
  return stretchProblems(heard.filter(({ start }) => start - offset >= from), expected, tolerance);
}

let errors = '';
const host = spawn(resolve(options.quatro), ['--host=127.0.0.1:0', '--site', resolve(options.site), '--record', 'session.txt'],
                   { cwd: out, env, stdio: ['ignore', 'ignore', 'pipe'] });
host.stderr.on('data', (data) => { errors += data; });
const hostEnded = new Promise((done) => host.on('exit', (status, signal) => done(status ?? signal)));

const sound = await startSoundServer();
const browser = await openEngine(options.engine, options.browser, sound.env);
const problems = [];
try {
  const link = await until('link on the host\'s standard error',
                           () => /in a browser, (http:\/\/127\.0\.0\.1:\d+\/#\w+)/.exec(errors)?.[1]);
  const xdotool = (...args) => execFileSync('xdotool', args, { env, encoding: 'utf8' }).trim();

  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  const joined = (times) => errors.split('a partner joined').length - 1 >= times || undefined;
  const pageErrors = collectErrors(page);
  // A wrong code is refused, with the reason on the page and the host's, and the game goes on.
  await page.goto(link.replace(/#\w+$/, '#wrong1'));
  await page.waitForFunction(() => quatroPage.state === 'waiting');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('screen').getAttribute('aria-label')
    .startsWith('QUATRO EM LINHA Não foi possível entrar no jogo: the host says: a wrong code'), null,
  { timeout: patience })
    .catch(() => problems.push('the page does not say its code was refused'));
  await until('refusal on the host', () => (errors.includes('refused a partner: a wrong code') ? true : undefined));
  await page.goto('about:blank');

  await page.goto(link);
  await page.waitForFunction(() => quatroPage.state === 'waiting');
  const stopRecording = sound.record();
  await page.keyboard.press('Enter');
  await until('partner joined on the host', () => joined(1));
  // Its title says so.
  const hostWindow = await until('host\'s window', () => {
    try {
      return xdotool('search', '--name', 'parceiro ligado').split('\n')[0] || undefined;
    } catch {
      return undefined;
    }
  });

  // Keys from either side: the page's through its keyboard, the host's through its window's.
  const pageKeys = async (...keys) => { for (const key of keys) await page.keyboard.press(key); };
  const hostKeys = (...keys) => { for (const key of keys) xdotool('key', '--window', hostWindow, key); };
  let shots = 0;
  const shotName = () => `quatro-${String(shots).padStart(4, '0')}.png`;
  // The host's F12, and the page's canvas, once it has caught up, the same.
  const same = async (screen) => {
    hostKeys('F12');
    ++shots;
    const file = join(out, shotName());
    await until(`host's shot of the ${screen}`, () => (existsSync(file) && readPng(file).rgb.length ? true : undefined))
      .catch(() => {});
    let difference = 'no shot';
    try {
      const shot = readPng(file);
      await until(`page showing the host's ${screen}`, async () => {
        difference = firstDifference(await canvasPixels(page), shot);
        return difference === null ? true : undefined;
      });
    } catch {
      problems.push(`the page's ${screen} is not the host's: ${difference}`);
    }
  };
  const settle = () => new Promise((done) => setTimeout(done, 1500));

  // The title, the menu's two players, their names, who moves first, and a
  // game with moves from both sides up to player 2's four in a row.
  await settle();
  await pageKeys('Space');
  await settle();
  await same('menu');
  hostKeys('2');
  await settle();
  // From the page's key to its picture changed, through the host: said, not held to a figure.
  await page.evaluate(() => {
    const show = quatroPage.showScreen;
    quatroPage.showScreen = (...picture) => { window.shownAt = performance.now(); show(...picture); };
  });
  const pressedAt = await page.evaluate(() => performance.now());
  await pageKeys('1');
  await page.waitForFunction((at) => window.shownAt > at, pressedAt, { timeout: patience });
  const took = await page.evaluate((at) => window.shownAt - at, pressedAt);
  console.log(`a key on the page changed its picture, through the host, in ${took.toFixed(1)} ms`);
  await settle();
  hostKeys('A', 'N', 'A', 'Return');
  await settle();
  await pageKeys('R', 'U', 'I', 'Enter');
  await settle();
  hostKeys('1', 'Return');
  await settle();
  await same('board');
  const moves = [['host', 'Return'], ['page', 'Space', 'Enter'], ['host', 'Return'], ['page', 'Space', 'Enter'],
                 ['host', 'space', 'space', 'Return'], ['page', 'Space', 'Enter'],
                 ['host', 'space', 'space', 'space', 'Return'], ['page', 'Space', 'Enter']];
  for (const [side, ...keys] of moves) {
    if (side === 'host') hostKeys(...keys);
    else await pageKeys(...keys);
    await settle();
  }
  await same('four in a row');
  const heardUntil = shotName();
  await new Promise((done) => setTimeout(done, 500));
  const recorded = await stopRecording();
  writeRecording(join(out, `${options.engine}.wav`), recorded);

  // The partner leaves, and the page's own copy joins with the link, starts
  // with a key as any page does, and catches up; the host's key then shows
  // the winner's banner on both.
  await page.goto('about:blank');
  await until('partner left on the host', () => (errors.includes('the partner left') ? true : undefined));
  await page.goto(`${pathToFileURL(resolve(options.site, '..', 'quatro.html'))}?join=${encodeURIComponent(link)}`);
  await page.waitForFunction(() => quatroPage.state === 'waiting');
  await page.keyboard.press('Enter');
  await until('partner joined again on the host', () => joined(2));
  await same('four in a row, caught up');
  hostKeys('Return');
  await settle();
  await same('banner');

  // The host ends: the page keeps its picture, and says so across its last row.
  const before = await canvasPixels(page);
  host.kill('SIGTERM');
  await hostEnded;
  await page.waitForFunction(() => document.getElementById('screen').getAttribute('aria-label') === 'A ligação terminou',
                             null, { timeout: patience })
    .catch(() => problems.push('the page does not say the link ended'));
  const after = await canvasPixels(page);
  const [was, is] = [Buffer.from(before.rgba, 'base64'), Buffer.from(after.rgba, 'base64')];
  const lastRow = 4 * before.width * (before.height - 8);
  if (!was.subarray(0, lastRow).equals(is.subarray(0, lastRow))) problems.push('the page did not keep its picture');
  if (was.subarray(lastRow).equals(is.subarray(lastRow))) problems.push('the page\'s last row has no notice');
  problems.push(...soundProblems(recorded, heardUntil));
  await page.screenshot({ path: join(out, 'page-at-the-end.png') });
  // What the page says on its console when the link ends, as the window says it on standard error;
  // and Chromium's own tab icon of the host's page, fetched again for the next page, a file.
  const forgiven = [/^console: quatro: the link to the host ended: /,
                    /^console: Loading the image 'http:\/\/127\.0\.0\.1:\d+\/icon-192\.png' violates /];
  problems.push(...pageErrors.filter((error) => !forgiven.some((pattern) => pattern.test(error))));
} catch (error) {
  problems.push(String(error.stack || error));
} finally {
  await browser.close();
  await sound.stop();
  host.kill('SIGKILL');
  await xvfb.stop();
}
if (problems.length) problems.push(`the host's standard error:\n${errors}`);
finish(problems, 'the page played as the host\'s partner, its screens the host\'s');
