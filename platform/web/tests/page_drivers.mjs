// The three browser engines behind one page interface, the part of
// Playwright's Page that the walks use (goto, reload, evaluate,
// waitForFunction, addInitScript, keyboard.press and type, screenshot, and
// 'console' and 'pageerror' events): Chromium through Playwright itself,
// Firefox over WebDriver BiDi, WebKit (WebKitGTK's MiniBrowser) over classic
// WebDriver under an X server of its own. Debian's builds of each.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import WebSocket from 'ws';

export const engines = ['chromium', 'firefox', 'webkit'];
export const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Debian's Chromium, headless, with nothing that reaches for the network.
export const chromiumFlags = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                              '--no-first-run', '--disable-quic'];

// Opens `engine` from `executable` (for WebKit, WebKitWebDriver); with
// `env`, its sound goes to the PulseAudio server that names (see
// sound_recording.mjs). Returns { newPage({ viewport }), close() }.
export async function openEngine(engine, executable, env = null) {
  if (engine === 'chromium') {
    // Playwright mutes a headless Chromium unless told not to.
    return chromium.launch({ executablePath: executable, args: chromiumFlags,
                             ...(env && { ignoreDefaultArgs: ['--mute-audio'], env: { ...process.env, ...env } }) });
  }
  return engine === 'firefox' ? openFirefox(executable, env) : openWebKit(executable, env);
}

// A child process, ended with the browser; `started` resolves with the first
// match of `pattern` in what it writes to the descriptors `from` (with no
// pattern, at once). Its output is read all along: a full pipe would hold the
// child up.
function child(command, args, env, pattern = null, from = [1, 2]) {
  const process_ = spawn(command, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe', 'pipe'] });
  let output = '';
  let match = null;
  const started = new Promise((done, fail) => {
    if (!pattern) done();
    const read = (chunk) => {
      if (match || !pattern) return;
      output += chunk;
      match = output.match(pattern);
      if (match) done(match);
    };
    for (const [i, stream] of process_.stdio.entries()) {
      stream?.on('data', from.includes(i) ? read : () => {});
    }
    process_.on('exit', (code) => fail(new Error(`${command} ended (${code}) before it started: ${output}`)));
  });
  const ended = new Promise((done) => process_.on('exit', done));
  return { process: process_, started, stop: () => { process_.kill(); return ended; } };
}

// The key values of WebDriver's actions, the same over BiDi and classic WebDriver.
const keyValues = { Enter: '\uE007', Backspace: '\uE003', Escape: '\uE00C', Space: ' ', F11: '\uE03B',
                    Control: '\uE009', Shift: '\uE008', Alt: '\uE00A', Minus: '-', Equal: '=' };
const keyValue = (name) => keyValues[name] ?? name;
// "Control+m": each key down in turn, then up in reverse.
function pressActions(combination) {
  const values = combination.split(/\+(?=.)/).map(keyValue);
  return [...values.map((value) => ({ type: 'keyDown', value })),
          ...values.reverse().map((value) => ({ type: 'keyUp', value }))];
}
const typeActions = (text) => [...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]);

// A function of one argument, run in the page: its argument and result pass as JSON.
const inPage = (fn) => `async (json) => JSON.stringify((await (${fn})(JSON.parse(json))) ?? null)`;

// What the pages of the other engines share: events, waiting, the keyboard.
class DriverPage {
  constructor() {
    this.listeners = { console: [], pageerror: [] };
    this.keyboard = { press: (keys) => this.keyActions(pressActions(keys)),
                      type: (text) => this.keyActions(typeActions(text)) };
  }
  on(event, listener) { this.listeners[event].push(listener); }
  emit(event, value) { for (const listener of this.listeners[event]) listener(value); }
  async waitForFunction(fn, arg = null, { timeout = 30000 } = {}) {
    const until = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg);
      if (value) return value;
      if (Date.now() > until) throw new Error(`waited ${timeout} ms for ${fn}`);
      await this.waitForTimeout(20);
    }
  }
  waitForTimeout(ms) { return new Promise((done) => setTimeout(done, ms)); }
}
const consoleMessage = (type, text) => ({ type: () => type, text: () => text });

// --- Firefox, over WebDriver BiDi.

// Preferences a test profile wants: no first-run pages, no checks and
// updates over the network, sound without a gesture the test cannot prove.
const firefoxPreferences = {
  'browser.shell.checkDefaultBrowser': false, 'browser.startup.homepage_override.mstone': 'ignore',
  'datareporting.policy.dataSubmissionEnabled': false, 'app.update.disabledForTesting': true,
  'app.normandy.enabled': false, 'browser.region.network.url': '', 'network.connectivity-service.enabled': false,
  'services.settings.server': 'http://127.0.0.1:9/', 'extensions.update.enabled': false,
  'browser.safebrowsing.update.enabled': false, 'toolkit.telemetry.enabled': false,
  'network.captive-portal-service.enabled': false, 'messaging-system.rsexperimentloader.enabled': false,
};

async function openFirefox(executable, env) {
  const profile = mkdtempSync(join(tmpdir(), 'quatro-firefox-'));
  writeFileSync(join(profile, 'user.js'), Object.entries(firefoxPreferences)
    .map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`).join(''));
  const firefox = child(executable, ['--headless', '--no-remote', '--remote-debugging-port=0', '-profile', profile],
                        env, /WebDriver BiDi listening on (ws:\/\/\S+)/);
  const bidi = await connectBidi(`${(await firefox.started)[1]}/session`);
  await bidi.send('session.new', { capabilities: {} });
  await bidi.send('session.subscribe', { events: ['log.entryAdded'] });
  const pages = new Map();
  bidi.onEvent('log.entryAdded', ({ type, level, text, source }) => {
    const page = pages.get(source.context);
    if (!page) return;
    if (type === 'javascript') page.emit('pageerror', new Error(text));
    else page.emit('console', consoleMessage(level === 'warn' ? 'warning' : level, text));
  });
  return {
    async newPage({ viewport }) {
      const { contexts } = await bidi.send('browsingContext.getTree', {});
      const used = [...pages.keys()];
      const free = contexts.find((context) => !used.includes(context.context));
      const context = free ? free.context : (await bidi.send('browsingContext.create', { type: 'tab' })).context;
      await bidi.send('browsingContext.setViewport', { context, viewport });
      const page = new FirefoxPage(bidi, context);
      pages.set(context, page);
      return page;
    },
    async close() {
      await bidi.send('browser.close', {}).catch(() => {});
      await firefox.stop();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

async function connectBidi(url) {
  const socket = new WebSocket(url);
  await new Promise((done, fail) => { socket.once('open', done); socket.once('error', fail); });
  let nextId = 0;
  const waiting = new Map();
  const handlers = new Map();
  socket.on('message', (data) => {
    const message = JSON.parse(data);
    if (message.type === 'event') handlers.get(message.method)?.(message.params);
    const call = waiting.get(message.id);
    if (!call) return;
    waiting.delete(message.id);
    if (message.type === 'error') call.fail(new Error(`${call.method}: ${message.error}: ${message.message}`));
    else call.done(message.result);
  });
  return {
    send(method, params) {
      const id = ++nextId;
      socket.send(JSON.stringify({ id, method, params }));
      return new Promise((done, fail) => waiting.set(id, { method, done, fail }));
    },
    onEvent(method, handler) { handlers.set(method, handler); },
  };
}

class FirefoxPage extends DriverPage {
  constructor(bidi, context) {
    super();
    this.bidi = bidi;
    this.browsingContext = context;
  }
  goto(url) { return this.bidi.send('browsingContext.navigate', { context: this.browsingContext, url, wait: 'complete' }); }
  reload() { return this.bidi.send('browsingContext.reload', { context: this.browsingContext, wait: 'complete' }); }
  async evaluate(fn, arg = null) {
    const answer = await this.bidi.send('script.callFunction', {
      functionDeclaration: inPage(fn), arguments: [{ type: 'string', value: JSON.stringify(arg) }],
      target: { context: this.browsingContext }, awaitPromise: true, resultOwnership: 'none' });
    if (answer.type === 'exception') throw new Error(`in the page: ${answer.exceptionDetails.text}`);
    return JSON.parse(answer.result.value);
  }
  addInitScript(fn) {
    return this.bidi.send('script.addPreloadScript', { functionDeclaration: `() => { (${fn})(); }`,
                                                       contexts: [this.browsingContext] });
  }
  keyActions(actions) {
    return this.bidi.send('input.performActions', { context: this.browsingContext,
                                                    actions: [{ type: 'key', id: 'keyboard', actions }] });
  }
  async screenshot({ path }) {
    const { data } = await this.bidi.send('browsingContext.captureScreenshot', { context: this.browsingContext });
    writeFileSync(path, Buffer.from(data, 'base64'));
  }
}

// --- WebKit, over classic WebDriver, under an X server of its own.

function freePort() {
  return new Promise((done) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// An X server of the caller's own, on a display it chose: { display, stop() }.
export async function startXServer() {
  // The display's number, as Xvfb writes it to its descriptor 3 once it listens.
  const xvfb = child('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {}, /^(\d+)\n/,
                     [3]);
  return { display: `:${(await xvfb.started)[1]}`, stop: xvfb.stop };
}

async function openWebKit(executable, env) {
  const xvfb = await startXServer();
  const port = await freePort();
  const driver = child(executable, [`--port=${port}`], { ...env, DISPLAY: xvfb.display });
  const call = async (method, path, body) => {
    for (let tries = 0; ; ++tries) {
      try {
        const response = await fetch(`http://127.0.0.1:${port}${path}`, {
          method, headers: { 'Content-Type': 'application/json' }, body: body && JSON.stringify(body) });
        const { value } = await response.json();
        if (value?.error) throw new Error(`${method} ${path}: ${value.error}: ${value.message}`);
        return value;
      } catch (error) {
        // Until the driver listens.
        if (tries > 100 || error.cause?.code !== 'ECONNREFUSED') throw error;
        await new Promise((done) => setTimeout(done, 50));
      }
    }
  };
  const { sessionId } = await call('POST', '/session', { capabilities: { alwaysMatch: {
    'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } } });
  const session = (method, path, body) => call(method, `/session/${sessionId}${path}`, body);
  let opened = false;
  return {
    async newPage({ viewport }) {
      if (opened) throw new Error('WebKit: one page a browser');
      opened = true;
      await session('POST', '/window/rect', viewport);
      return new WebKitPage(session);
    },
    async close() {
      await session('DELETE', '').catch(() => {});
      await driver.stop();
      await xvfb.stop();
    },
  };
}

// WebDriver cannot see WebKit's console: the page's errors and console
// errors are caught in the page itself from its load on, and collected at
// each evaluation. What fails before the page's scripts run is not seen.
function catchErrors() {
  if (window.caughtErrors) return;
  window.caughtErrors = [];
  const error = console.error.bind(console);
  console.error = (...parts) => {
    window.caughtErrors.push(['console', parts.map(String).join(' ')]);
    error(...parts);
  };
  window.addEventListener('error', (event) => window.caughtErrors.push(['pageerror', event.message]));
  window.addEventListener('unhandledrejection', (event) => window.caughtErrors.push(['pageerror', `${event.reason}`]));
}

class WebKitPage extends DriverPage {
  constructor(session) {
    super();
    this.session = session;
    this.initScripts = [catchErrors];
  }
  // WebDriver has no scripts that run before the page's own: they run as soon as it has loaded.
  async goto(url) {
    await this.session('POST', '/url', { url });
    await this.afterLoad();
  }
  async reload() {
    await this.session('POST', '/refresh', {});
    await this.afterLoad();
  }
  async afterLoad() { for (const fn of this.initScripts) await this.evaluate(fn); }
  addInitScript(fn) { this.initScripts.push(fn); }
  async evaluate(fn, arg = null) {
    const script = `const done = arguments[1];
      (${inPage(fn)})(arguments[0]).then((json) => done({ json, errors: (window.caughtErrors || []).splice(0) }),
                                       (error) => done({ thrown: String(error) }));`;
    const answer = await this.session('POST', '/execute/async', { script, args: [JSON.stringify(arg)] });
    for (const [kind, text] of answer.errors ?? []) {
      if (kind === 'console') this.emit('console', consoleMessage('error', text));
      else this.emit('pageerror', new Error(text));
    }
    if (answer.thrown) throw new Error(`in the page: ${answer.thrown}`);
    return JSON.parse(answer.json);
  }
  async keyActions(actions) {
    await this.session('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    await this.session('DELETE', '/actions');
  }
  async screenshot({ path }) { writeFileSync(path, Buffer.from(await this.session('GET', '/screenshot'), 'base64')); }
}
