// The page's sound: one audio context, allowed from the first gesture on,
// into which the program queues the speaker's blocks.
/* exported pageSound */
const pageSound = (() => {
  let audio = null;
  let soundWanted = true;  // the program lets the context rest while the speaker is silent
  // The context runs, as resume() says once it has taken hold: until then its
  // clock may stand, or jump, and what is queued by it may be lost.
  let running = false;

  // WebKit's clock may stand a while after resume() and then jump: it runs once it has moved on.
  function resume() {
    audio.resume().then(() => {
      const from = audio.currentTime;
      const moved = () => {
        if (!soundWanted || audio.state !== 'running') return;
        if (audio.currentTime > from + 0.05) running = true;
        else setTimeout(moved, 10);
      };
      moved();
    }, () => {});
  }

  return {
    // At a key, click, tap or pad button: sound is allowed from a gesture on.
    allow() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!audio && Context) {
        try { audio = new Context(); } catch { audio = null; }
      }
      if (audio) resume();
    },
    sampleRate() { return audio ? audio.sampleRate : 0; },
    audioFrame() {
      return audio && running && audio.state === 'running' ? Math.round(audio.currentTime * audio.sampleRate) : -1;
    },
    playSound(on) {
      if (!audio || on === soundWanted) return;
      soundWanted = on;
      running = false;
      if (on) resume();
      else audio.suspend().catch(() => {});
    },
    queueSound(samples, startFrame) {
      const buffer = audio.createBuffer(1, samples.length, audio.sampleRate);
      const channel = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) channel[i] = samples[i] / 32768;
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      source.start(startFrame / audio.sampleRate);
    },
    audioState() { return audio ? audio.state : 'none'; },
  };
})();
