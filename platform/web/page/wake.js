// The screen kept awake while a game is played or shown (Screen Wake Lock,
// where the browser has it): a demonstration has no key pressed for minutes.
// The browser lets the lock go while the page is hidden; it is taken again
// when the page is shown.
/* exported pageWake */
const pageWake = (() => {
  let wanted = false;
  let lock = null;

  async function take() {
    if (!wanted || lock || document.hidden || !navigator.wakeLock) return;
    try {
      lock = await navigator.wakeLock.request('screen');
      lock.addEventListener('release', () => { lock = null; });
      if (!wanted) lock.release();
    } catch {
      lock = null;  // refused (no gesture yet, low battery): the screen may sleep
    }
  }
  document.addEventListener('visibilitychange', take);

  return {
    keepAwake(on) {
      wanted = on;
      if (on) take();
      else if (lock) lock.release();
    },
  };
})();
