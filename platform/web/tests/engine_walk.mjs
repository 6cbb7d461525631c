// The page in one browser engine (Chromium, Firefox or WebKit), as a visitor
// meets it: the site folder served from 127.0.0.1, a whole game by keys at
// the game's own pace, every screen equal to the headless shots, and every
// sound of the headless WAV of the same keys heard whole, from its start to
// its end, in the engine's recorded output; then the settings kept over a
// reload; then, the server stopped, the page reloaded from its service
// worker and playing. Any console error or page error fails it.
//
// node engine_walk.mjs --site build-web/site --quatro build/quatro --engine chromium|firefox|webkit
//                      --browser /usr/bin/chromium --out DIR
// (for WebKit, --browser names WebKitWebDriver)
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { openEngine } from './page_drivers.mjs';
import { collectErrors, finish, headlessShots, press, serveSite, startPage, text, walkScreens, watchAudio }
  from './page_tools.mjs';
import { readWav, recordingRate, soundStretches, startSoundServer, stretchProblems, writeRecording }
  from './sound_recording.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, quatro: { type: 'string' }, engine: { type: 'string' },
             browser: { type: 'string' }, out: { type: 'string' } },
});
const startTime = '11:05:00';
// How closely each sound's length must be kept. (WebKit's output drops the
// first 4 to 20 ms of a sound that starts its resting context again, however
// far ahead that sound is queued.)
const tolerance = 0.005;

// One player against the computer at level 2, who wins in eight moves (each
// of its replies is the only best column, whatever the random draws), with
// every kind of sound: the title's theme, which goes on over the menu, a
// refused answer's beep, the end of game's beep and the closing tune. The
// page holds at the end of each wait, where the sound must be silent.
const walk = [
  { wait: 5, shot: 'title', keys: [press('Space')] },
  { wait: 5, shot: 'menu', keys: [text('1')] },
  { wait: 2, shot: 'setup', keys: [text('ANA'), press('Enter')] },
  // "x" is no answer: refused, with a beep, and blanked.
  { wait: 1, shot: 'first_mover', keys: [text('x'), press('Enter'), text('J'), press('Enter')] },
  { wait: 2, shot: 'level', keys: [press('Space'), press('Enter')] },
  { wait: 3, shot: 'game', keys: [press('Space'), press('Space'), press('Enter')] },
  { wait: 8, shot: 'move_1', keys: [press('Space'), press('Space'), press('Enter')] },
  { wait: 8, shot: 'move_2', keys: [press('Space'), press('Enter')] },
  { wait: 8, shot: 'move_3', keys: [press('Enter')] },
  { wait: 8, shot: 'four_in_a_row', keys: [press('Enter')] },
  { wait: 6, shot: 'result', keys: [press('Enter')] },
  { wait: 2, shot: 'menu_after', keys: [] },
];

const out = resolve(options.out);
mkdirSync(out, { recursive: true });
const shots = headlessShots(options.quatro, out, walk, startTime, 'walk.wav');
const wav = readWav(join(out, 'walk.wav'));
const expected = soundStretches(wav.samples, wav.rate);

// The walk's holds must fall in silence, or the page's sound would pause where the WAV's goes on.
const failures = [];
let at = 0;
for (const step of walk) {
  at += step.wait;
  const inSound = expected.find((stretch) => stretch.start < at && at < stretch.end);
  if (inSound) throw new Error(`the hold at ${at} s, ${step.shot}, falls in the sound at ${inSound.start} s`);
}

const sound = await startSoundServer();
const host = { root: resolve(options.site) };
const server = await serveSite(host);
const address = `http://127.0.0.1:${server.address().port}/?time=${startTime}`;
const browser = await openEngine(options.engine, options.browser, sound.env);
try {
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  const errors = collectErrors(page);
  await watchAudio(page);
  await page.goto(address);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 })
    .then(() => console.log('the service worker controls the page'),
          () => failures.push('the service worker does not control the page'));
  // The game, recorded; what is wrong with its sound. Again, under the
  // worker: the walk's page is the one a visitor has from then on.
  const playAndListen = async () => {
    await page.reload();
    const stopRecording = sound.record();
    await startPage(page, walk);
    failures.push(...await walkScreens(page, walk, shots));
    // Let the last queued sound play out before the recording stops.
    await page.waitForTimeout(500);
    const recorded = await stopRecording();
    writeRecording(join(out, `${options.engine}.wav`), recorded);
    const heard = soundStretches(recorded, recordingRate);
    const stretchText = ({ start, end }) => `${(end - start).toFixed(3)} s at ${start.toFixed(3)} s`;
    console.log(`the WAV's sounds: ${expected.map(stretchText).join(', ')}`);
    console.log(`the sounds heard: ${heard.map(stretchText).join(', ')}`);
    return stretchProblems(heard, expected, tolerance);
  };
  // A machine busy beyond the test may starve the engine's own audio thread
  // once (a gap of 150 to 200 ms, where its sound server waits to fill up
  // again); a fault of the page's loses the same sound every time.
  let problems = await playAndListen();
  if (problems.length) {
    console.log(`once more, the sound differed: ${problems.join('; ')}`);
    problems = await playAndListen();
  }
  failures.push(...problems);

  // The settings: the sound turned off, and still off when the page is opened again.
  await page.keyboard.press('Control+m');
  const kept = () => page.evaluate(() => quatroPage.storedSettings());
  await page.waitForFunction(() => (quatroPage.storedSettings() ?? '').includes('muted=yes'), null, { timeout: 5000 })
    .catch(() => failures.push('after Ctrl+M the page does not keep the sound off'));
  await page.reload();
  await page.waitForFunction(() => quatroPage.state === 'waiting');
  if (!(await kept() ?? '').includes('muted=yes')) failures.push('opened again, the sound is not kept off');
  else console.log('opened again, the sound is kept off');

  // Offline: the server gone, the page comes from the worker's cache and plays.
  server.closeAllConnections();
  await new Promise((done) => server.close(done));
  await page.reload();
  await startPage(page, walk);
  failures.push(...await walkScreens(page, walk.slice(0, 2), shots));
  failures.push(...errors);
} finally {
  await browser.close();
  await sound.stop();
}
finish(failures, `${options.engine}: a whole game, its screens and its sound as the headless program's, ` +
                 'the settings kept, and offline');

