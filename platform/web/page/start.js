// The page's start and its notices, and quatroPage, all that the program
// (platform/web/web_backend.cpp) calls: the picture, the wait for the first
// gesture, the program's sleep, the volume's note and the notices' words.
/* global pageAccess, pageInput, pageLink, pageSettings, pageSound */
/* exported quatroPage, Module */
const pageStart = (() => {
  let state = 'loading';  // 'waiting' for the start, then 'running'
  let started = false;
  let early = false;  // a key or a tap came while the program was on its way
  let fullScreenWanted = false;  // at the start, as the settings keep it
  let wakeProgram = null;  // ends the program's sleep early

  // Something for the program: a key, the start, a test's wait.
  function wake() {
    if (wakeProgram) wakeProgram();
  }

  // The first key, click, tap or pad button.
  function start() {
    pageSound.allow();
    if (fullScreenWanted && !document.fullscreenElement) pageInput.toggleFullScreen();
    pageInput.forget();
    state = 'running';
    started = true;
    wake();
  }

  return {
    get state() { return state; },
    wake,
    start,
    awaitStart(fullScreen) {
      fullScreenWanted = fullScreen;
      state = 'waiting';
      if (early) start();
      early = false;
    },
    startEarly() { early = true; },
    takeStart() {
      const was = started;
      started = false;
      return was;
    },
    // A negative `ms` sleeps until woken: no timer while nothing can change.
    sleep(ms) {
      return new Promise((resolve) => {
        const done = () => {
          clearTimeout(timer);
          wakeProgram = null;
          resolve();
        };
        const timer = ms < 0 ? undefined : setTimeout(done, ms);
        wakeProgram = done;
      });
    },
  };
})();

// The picture, drawn as the program gives it; until then, the start screen's words.
const pageScreen = (() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const loading = document.getElementById('loading');
  const touchWords = loading.querySelector('[data-touch]');
  if (pageInput.touchPossible()) touchWords.textContent = touchWords.dataset.touch;
  let image = null;
  return {
    showScreen(rgba, width, height) {
      loading.remove();
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        image = null;
      }
      if (!image) image = context.createImageData(width, height);
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    },
    // A notice's words, or none while the game shows.
    sayNotice(text) {
      canvas.setAttribute('aria-label', text || 'o ecrã do jogo');
      pageAccess.showNotice(text);
    },
  };
})();

// The volume, for a moment after a key changes it.
const pageNote = (() => {
  const note = document.getElementById('note');
  let noteTimer = null;
  return {
    showNote(text) {
      note.textContent = text;
      note.style.visibility = 'visible';
      clearTimeout(noteTimer);
      noteTimer = setTimeout(() => { note.style.visibility = 'hidden'; }, 2000);
    },
  };
})();

// A test holds the program where a script's "wait SECONDS" would end.
const pageTest = (() => {
  let testWait = -1;
  let testHeld = null;
  let underTest = false;  // the program holds for a test's waits
  return {
    takeTestWait() {
      const seconds = testWait;
      testWait = -1;
      return seconds;
    },
    setTestHeld(seconds) { testHeld = seconds < 0 ? null : seconds; },
    // Counted from the last hold (or the start); `held` is then its program time.
    testWait(seconds) {
      underTest = true;
      testWait = seconds;
      testHeld = null;
      pageStart.wake();
    },
    get testHeld() { return testHeld; },
    get underTest() { return underTest; },
  };
})();

const quatroPage = {
  showScreen: pageScreen.showScreen,
  sayNotice: pageScreen.sayNotice,
  showNote: pageNote.showNote,
  nameKeys: pageInput.nameKeys,
  takeKey: pageInput.takeKey,
  clearKeys: pageInput.clearKeys,
  addKey: pageInput.addKey,
  showKeys: pageInput.showKeys,
  describe: pageAccess.describe,
  showText: pageAccess.showText,
  touchPossible: pageInput.touchPossible,
  awaitStart: pageStart.awaitStart,
  takeStart: pageStart.takeStart,
  sleep: pageStart.sleep,
  sampleRate: pageSound.sampleRate,
  audioFrame: pageSound.audioFrame,
  playSound: pageSound.playSound,
  queueSound: pageSound.queueSound,
  openLink: pageLink.open,
  sendLink: pageLink.send,
  takeLinkMessage: pageLink.takeMessage,
  linkEnded() { return pageLink.ended; },
  closeLink: pageLink.close,
  // The settings kept in the browser for the site.
  storedSettings() { return pageSettings.read('quatro.settings'); },
  storeSettings(text) {
    const refused = pageSettings.write('quatro.settings', text);
    if (refused) console.error('quatro: the browser keeps no settings: ' + refused);
  },
  takeTestWait: pageTest.takeTestWait,
  setTestHeld: pageTest.setTestHeld,
  // For tests and measurements.
  get state() { return pageStart.state; },
  audioState: pageSound.audioState,
  testWait: pageTest.testWait,
  get testHeld() { return pageTest.testHeld; },
  get underTest() { return pageTest.underTest; },
};

// The address's options, every one, as the command line's words: the last of each counts.
var Module = {
  arguments: (() => {
    const args = [];
    for (const [name, value] of new URLSearchParams(location.search)) {
      if (name === 'time' || name === 'speed' || name === 'speaker-filter') args.push('--' + name, value);
    }
    const join = pageLink.joins();
    if (join !== null) args.push('--join', join);
    return args;
  })(),
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
};
