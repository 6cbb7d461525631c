// What the player does, as keys for the program: the keyboard, typed text,
// taps on the picture, gamepads and the on-screen keys the screen offers.
// Each is queued as a letter and its word: k a named key, t a typed
// character, p a tap's pixel, b an on-screen key, g a pad's button, c one of
// the page's commands, v the page shown again, h how long it was hidden.
/* global pageSettings, pageStart */
/* exported pageInput */
const pageInput = (() => {
  const canvas = document.getElementById('screen');
  const typing = document.getElementById('typing');
  const keysPanel = document.getElementById('keys');
  const touch = navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
  const keys = [];
  let padUsed = false;
  let offered = [];  // the on-screen keys the program is telling, { label, name }
  let shownKeys = '';
  let hiddenSince = null;  // performance.now() when the page was hidden
  // Keys with Ctrl that are the page's, as the window's: the sound off and on, the volume down and up.
  const commands = { m: 'mute', M: 'mute', '-': 'volume-down', '+': 'volume-up', '=': 'volume-up' };

  // The browser's keys that the program takes by name (the rest come as
  // characters through the text field); the program tells them.
  let named = new Set();
  // Keys that start nothing on their own.
  const modifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'Dead',
                             'Compose', 'Process', 'Unidentified']);

  const running = () => pageStart.state === 'running';
  // The presses the program took: one that has it end the game and wait for
  // the start again does not also start it.
  const played = new WeakSet();

  // A key or a tap that starts the page, or will once the program is there.
  function startBy(event) {
    event.preventDefault();
    if (!polling && !padRemembered) stopListeningForPads();
    if (pageStart.state === 'loading') pageStart.startEarly();
    else pageStart.start();
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
  }

  // The on-screen keys are shown where a finger or a pad may play.
  function showPanel() { document.body.classList.toggle('keys', touch || padUsed); }

  // Each on-screen key types through the program what the screen says it
  // types, and is named for what it does there.
  function keyButton({ label, name, does }) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    if (does) button.setAttribute('aria-label', `${label} – ${does}`);
    button.dataset.key = name;
    button.addEventListener('pointerdown', (event) => event.preventDefault());  // the typing field keeps focus
    button.addEventListener('click', () => {
      if (!running()) return;
      keys.push('b' + label);
      pageStart.wake();
    });
    return button;
  }

  // The device's own keyboard comes up only while a name is typed.
  function wantText(wanted) {
    const mode = wanted ? 'text' : 'none';
    if (!touch || typing.inputMode === mode) return;
    typing.inputMode = mode;
    typing.blur();
    typing.focus();
  }

  // A tap on the picture, in the screen's own pixels.
  canvas.addEventListener('pointerdown', (event) => {
    if (!running()) return;
    const box = canvas.getBoundingClientRect();
    const at = (offset, size, pixels) => Math.min(pixels - 1, Math.max(0, Math.floor(offset / size * pixels)));
    keys.push(`p${at(event.clientX - box.left, box.width, canvas.width)} ${at(event.clientY - box.top, box.height, canvas.height)}`);
    played.add(event);
    pageStart.wake();
  });

  // Gamepads in the standard mapping: the D-pad, A, B and Start, each press
  // once. Polled every frame only while one is connected, so that without one
  // the page keeps no timer of its own. The browser itself polls for pads some
  // 60 times a second while the page listens for them (or has asked for them
  // without listening), and stops once the last listener goes: so the page
  // listens from its start, for a pad to start it, but a key or a tap that
  // starts it ends the listening, unless a pad is connected already or has
  // played on this page before, as the browser keeps in mind.
  const padButtons = [[12, 'up'], [13, 'down'], [14, 'left'], [15, 'right'], [0, 'a'], [1, 'b'], [9, 'start']];
  const padMemory = 'quatro.gamepad';
  const padRemembered = pageSettings.read(padMemory) === 'used';
  let padHeld = new Set();
  let polling = false;
  function rememberPad() {
    if (!padRemembered) pageSettings.write(padMemory, 'used');  // not kept: listened for until a key
  }
  function pollPads() {
    const held = new Set();
    let connected = false;
    for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
      if (!pad) continue;
      connected = true;
      for (const [index, name] of padButtons) if (pad.buttons[index] && pad.buttons[index].pressed) held.add(name);
    }
    for (const name of held) {
      if (padHeld.has(name)) continue;
      if (!padUsed) rememberPad();
      padUsed = true;
      showPanel();
      if (pageStart.state === 'waiting') pageStart.start();
      else if (running()) keys.push('g' + name);
      pageStart.wake();
    }
    padHeld = held;
    polling = connected;
    if (polling) requestAnimationFrame(pollPads);
  }
  function padConnected() {
    if (polling) return;
    polling = true;
    requestAnimationFrame(pollPads);
  }
  window.addEventListener('gamepadconnected', padConnected);
  function stopListeningForPads() { window.removeEventListener('gamepadconnected', padConnected); }

  function takeTyped() {
    if (running()) for (const character of typing.value) keys.push('t' + character);
    typing.value = '';
    pageStart.wake();
  }

  // The page's own controls beside the picture: full screen, the sound off and on, the volume.
  for (const button of document.querySelectorAll('#controls button')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      const command = button.dataset.command;
      if (command === 'fullscreen') toggleFullScreen();
      else if (running()) keys.push('c' + command);
      pageStart.wake();
    });
  }

  // Focus may rest on a button; a key pressed there is the game's all the same,
  // but Enter and Space, which press the button. Where the on-screen keys are
  // shown, Tab moves the focus among them rather than being the game's.
  const onButton = (event) => event.target instanceof HTMLButtonElement;
  const movesFocus = (event) => event.key === 'Tab' && document.body.classList.contains('keys');

  window.addEventListener('keydown', (event) => {
    if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
      return;
    }
    const command = event.ctrlKey && !event.altKey && !event.metaKey ? commands[event.key] : undefined;
    if (command) {
      event.preventDefault();  // Ctrl+Minus and Ctrl+Plus would zoom the page
      if (running()) keys.push('c' + command);
      pageStart.wake();
      return;
    }
    if (event.ctrlKey || event.metaKey || event.isComposing) return;
    if ((onButton(event) && (event.key === 'Enter' || event.key === ' ')) || movesFocus(event)) return;
    if (pageStart.state !== 'running') {
      if (!modifiers.has(event.key)) startBy(event);
      return;
    }
    const typed = event.target !== typing && [...event.key].length === 1;
    if (!named.has(event.key) && !typed) return;
    event.preventDefault();
    if (running()) keys.push((typed && !named.has(event.key) ? 't' : 'k') + event.key);
    pageStart.wake();
  });
  typing.addEventListener('input', (event) => { if (!event.isComposing) takeTyped(); });
  typing.addEventListener('compositionend', takeTyped);
  window.addEventListener('pointerdown', (event) => {
    if (pageStart.state !== 'running' && !played.has(event)) startBy(event);
    if (!onButton(event)) typing.focus();
  });
  window.addEventListener('contextmenu', (event) => event.preventDefault());
  // Focus left on nothing goes back to the typing field; on a button it stays.
  typing.addEventListener('blur', () => setTimeout(() => {
    if (!(document.activeElement instanceof HTMLButtonElement)) typing.focus();
  }, 0));
  if (touch) typing.inputMode = 'none';
  document.addEventListener('fullscreenchange', () => {
    if (running()) keys.push('c' + (document.fullscreenElement ? 'fullscreen-on' : 'fullscreen-off'));
    pageStart.wake();
  });
  // Hidden, the game holds; the program is told how long ago, for a page that was frozen meanwhile.
  document.addEventListener('visibilitychange', () => {
    if (!running()) return;
    if (document.hidden) hiddenSince = performance.now();
    else keys.push('v');
    pageStart.wake();
  });
  typing.focus();
  showPanel();

  return {
    toggleFullScreen,
    // At the start, nothing done before it counts.
    forget() {
      keys.length = 0;
      hiddenSince = null;
      typing.value = '';
    },
    nameKeys(lines) { named = new Set(lines.split('\n').filter((key) => key !== '')); },
    takeKey() {
      if (hiddenSince !== null) {
        const since = performance.now() - hiddenSince;
        hiddenSince = null;
        return 'h' + since.toFixed(3);
      }
      return keys.shift();
    },
    // The screen's on-screen keys, one by one, then which the pad highlights
    // (-1 for none) and whether a name is being typed.
    clearKeys() { offered = []; },
    addKey(label, name, does) { offered.push({ label, name, does }); },
    showKeys(highlight, text) {
      const told = JSON.stringify(offered);
      if (told !== shownKeys) {
        keysPanel.replaceChildren(...offered.map(keyButton));
        shownKeys = told;
      }
      [...keysPanel.children].forEach((button, i) => button.classList.toggle('highlighted', i === highlight));
      wantText(text);
    },
    touchPossible() { return touch; },
  };
})();
