// What a browser plays, recorded: a PulseAudio server of the test's own
// whose only output is a null sink, its monitor recorded with parec; and the
// stretches of sound in a recording or a WAV file, to compare.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const recordingRate = 48000;

// Starts the server; `env` is what a browser needs to play to it. Its
// folder is short-named: the socket's path must fit a socket's address.
export async function startSoundServer() {
  const dir = mkdtempSync(join(tmpdir(), 'pa-'));
  const socket = join(dir, 'native');
  writeFileSync(join(dir, 'server.pa'), [
    `load-module module-null-sink sink_name=page rate=${recordingRate} channels=1`,
    'set-default-sink page',
    `load-module module-native-protocol-unix auth-anonymous=1 socket=${socket}`,
  ].join('\n') + '\n');
  const home = { HOME: dir, XDG_RUNTIME_DIR: dir, XDG_CONFIG_HOME: dir };
  // Not real-time, nor limited in processor time: on a busy machine, either
  // has the kernel or the server itself end it midway.
  const server = spawn('pulseaudio', ['-n', '-F', join(dir, 'server.pa'), '--daemonize=no', '--exit-idle-time=-1',
                                      '--use-pid-file=no', '--realtime=no', '--high-priority=no', '--no-cpu-limit',
                                      '--log-target=stderr', '--log-level=error'],
                       { env: { ...process.env, ...home }, stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  server.stderr.on('data', (chunk) => { log += chunk; });
  const ended = new Promise((done) => server.on('exit', done));
  for (let tries = 0; !existsSync(socket); ++tries) {
    if (tries > 200 || server.exitCode !== null) throw new Error(`pulseaudio did not start: ${log}`);
    await new Promise((done) => setTimeout(done, 25));
  }
  const env = { PULSE_SERVER: `unix:${socket}` };
  return {
    env,
    // Records the sink's output until the returned function is called, which
    // resolves with the samples, mono at recordingRate.
    record() {
      const recorder = spawn('parec', ['--device=page.monitor', '--format=s16le', `--rate=${recordingRate}`,
                                       '--channels=1', '--latency-msec=20', '--raw'],
                             { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'inherit'] });
      const chunks = [];
      recorder.stdout.on('data', (chunk) => chunks.push(chunk));
      const finished = new Promise((done) => recorder.on('exit', done));
      return async () => {
        recorder.kill('SIGINT');
        await finished;
        const bytes = Buffer.concat(chunks);
        return new Int16Array(bytes.buffer, bytes.byteOffset, Math.floor(bytes.length / 2));
      };
    },
    async stop() {
      server.kill();
      await ended;
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A 16-bit mono WAV file, as the headless backend writes it: { rate, samples }.
export function readWav(file) {
  const bytes = readFileSync(file);
  let rate = 0;
  for (let at = 12; at + 8 <= bytes.length;) {
    const id = bytes.toString('latin1', at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === 'fmt ') {
      if (bytes.readUInt16LE(at + 10) !== 1 || bytes.readUInt16LE(at + 22) !== 16) throw new Error(`${file}: not 16-bit mono`);
      rate = bytes.readUInt32LE(at + 12);
    } else if (id === 'data') {
      const data = bytes.subarray(at + 8, at + 8 + size);
      return { rate, samples: new Int16Array(data.buffer.slice(data.byteOffset, data.byteOffset + data.length)) };
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file}: no data`);
}

// A recording as a WAV file, for a listener to check.
export function writeRecording(file, samples) {
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + samples.length * 2, 4);
  header.write('WAVEfmt ', 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(recordingRate, 24);
  header.writeUInt32LE(recordingRate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(samples.length * 2, 40);
  writeFileSync(file, Buffer.concat([header, Buffer.from(samples.buffer, samples.byteOffset, samples.length * 2)]));
}

// The stretches of sound, { start, end } in seconds: samples louder than
// `level`, joined across silences shorter than `gap` seconds (a square wave
// passes through quiet samples at each step, a resampled one rings).
export function soundStretches(samples, rate, { level = 1000, gap = 0.01 } = {}) {
  const stretches = [];
  let start = -1;
  let last = -1;
  for (let i = 0; i < samples.length; ++i) {
    if (Math.abs(samples[i]) <= level) continue;
    if (start < 0 || i - last > gap * rate) {
      if (start >= 0) stretches.push({ start: start / rate, end: (last + 1) / rate });
      start = i;
    }
    last = i;
  }
  if (start >= 0) stretches.push({ start: start / rate, end: (last + 1) / rate });
  return stretches;
}

// What is wrong with the stretches heard, against those expected: each
// expected one must be heard, in order, within `tolerance` seconds of its
// length; nothing else may be heard.
export function stretchProblems(heard, expected, tolerance) {
  const problems = [];
  const seconds = (value) => value.toFixed(3);
  expected.forEach((want, i) => {
    const got = heard[i];
    const length = want.end - want.start;
    const at = `the sound at ${seconds(want.start)} s (${seconds(length)} s)`;
    if (!got) problems.push(`${at} is not heard`);
    else if (Math.abs(got.end - got.start - length) > tolerance) problems.push(`${at} is heard for ${seconds(got.end - got.start)} s`);
  });
  if (heard.length > expected.length) {
    problems.push(`${heard.length - expected.length} more sounds heard than expected, from ${seconds(heard[expected.length].start)} s`);
  }
  return problems;
}
