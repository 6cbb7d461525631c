// The page's sound: one audio context, allowed from the first gesture on,
// into which the program queues the speaker's blocks.
/* exported pageSound */
const pageSound = (() => {
  let audio = null;
  let soundWanted = true;  // the program lets the context rest while the speaker is silent

  return {
    // At a key, click, tap or pad button: sound is allowed from a gesture on.
    allow() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!audio && Context) {
        try { audio = new Context(); } catch { audio = null; }
      }
      if (audio) audio.resume().catch(() => {});
    },
    sampleRate() { return audio ? audio.sampleRate : 0; },
    audioFrame() { return audio && audio.state === 'running' ? Math.round(audio.currentTime * audio.sampleRate) : -1; },
    playSound(on) {
      if (!audio || on === soundWanted) return;
      soundWanted = on;
      (on ? audio.resume() : audio.suspend()).catch(() => {});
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
