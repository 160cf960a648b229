// The page around the show: canvas, sound, keys, start and end. The show
// itself runs in sarvok.wasm and calls back here (Module.page) once a frame.
import createSarvok from './sarvok.js';
import { KeyQueue } from './keys.js';

const SAMPLE_RATE = 44100;
// How much sound may wait ahead of the speaker: like the native window's queue
// and device buffer together, with a little more for the browser's timers.
const LEAD_FRAMES = 3072;
// A sound clock that does not move for this long has stopped: the page's own clock takes over.
const STALL_MILLIS = 1000;
// Further behind than this (a hidden tab) the show does not race to catch up.
const MAX_LAG_MILLIS = 250;

const canvas = document.getElementById('screen');
const screen = canvas.getContext('2d');
const stage = document.getElementById('stage');
const startButton = document.getElementById('start');
const status = document.getElementById('status');
const consoleText = document.getElementById('console');
const title = startButton.textContent.replace(/^Loading /, '');

// Test hook: ?hold-at=N runs at full speed, without sound, to frame N and
// holds there until resume() is called.
const holdAt = Number(new URLSearchParams(location.search).get('hold-at')) || 0;

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function fit() {
  const box = stage.getBoundingClientRect();
  const scale = Math.max(1, Math.floor(Math.min(box.width / canvas.width, box.height / canvas.height)));
  canvas.style.width = `${canvas.width * scale}px`;
  canvas.style.height = `${canvas.height * scale}px`;
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else stage.requestFullscreen().catch(() => {});
}

class Page {
  keys = new KeyQueue();
  frame = 0; // the last frame shown
  readyAt = null; // ms since navigation: the start button works
  startedAt = null; // the click
  firstFrameAt = null;
  ended = null; // the show's exit code once it has ended
  held = null;
  #resumeHold = null;
  audio = null;
  #worklet = null;
  #posted = 0;
  #played = 0;
  #playedMoved = null;
  #lastMove = 0;
  #clock = null; // {host, virtual} while the page's own clock paces the show
  #lastYield = 0;
  #resuming = null;
  #keyBytes = []; // for the frame about to begin
  #noSound = null; // why, when the browser gave the page no sound

  // The sound path, made before the start button so that the click only resumes it.
  async prepareSound() {
    try {
      this.audio = new AudioContext({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
      await this.audio.audioWorklet.addModule('audio_worklet.js');
      this.#worklet = new AudioWorkletNode(this.audio, 'show-sound', { outputChannelCount: [2] });
      this.#worklet.connect(this.audio.destination);
      this.#worklet.port.onmessage = (e) => {
        if (e.data !== this.#played) this.#lastMove = performance.now();
        this.#played = e.data;
        if (this.#playedMoved) this.#playedMoved();
      };
    } catch (e) {
      console.warn('no sound:', e);
      this.#noSound = e.message;
      this.audio = null;
    }
  }

  present(rgba, width, rows, number) {
    if (canvas.width !== width || canvas.height !== rows) {
      canvas.width = width;
      canvas.height = rows;
      fit();
    }
    const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
    screen.putImageData(new ImageData(pixels, width, rows), 0, 0);
    this.frame = number;
    if (this.firstFrameAt === null) this.firstFrameAt = performance.now();
  }

  sound(samples, count) {
    if (!this.#soundWanted() || count === 0 || this.frame < holdAt) return;
    const left = new Float32Array(count);
    const right = new Float32Array(count);
    for (let i = 0; i < count; ++i) {
      left[i] = samples[2 * i] / 32768;
      right[i] = samples[2 * i + 1] / 32768;
    }
    this.#worklet.port.postMessage({ left, right }, [left.buffer, right.buffer]);
    this.#posted += count;
  }

  console(text) {
    consoleText.textContent += text;
  }

  nextKey() {
    return this.#keyBytes.length > 0 ? this.#keyBytes.shift() : -1;
  }

  // After each frame: holds the show to the pace of its sound. 1: go on (0 would stop it).
  async waitFrame(frame, virtualMillis) {
    if (frame === 0) {
      // Start-up until the first retrace: on to the first frame at once.
    } else if (frame < holdAt) {
      // Running ahead for a test: let the page breathe now and then.
      if (performance.now() - this.#lastYield > 30) {
        await nextTask();
        this.#lastYield = performance.now();
      }
    } else if (frame === holdAt && holdAt > 0) {
      this.held = frame;
      await new Promise((resolve) => { this.#resumeHold = resolve; });
      this.held = null;
      this.#clock = null;
    } else if (this.#soundWanted()) {
      if (this.#resuming) {
        // The first frame is on the screen; the sound starts with it.
        await this.#resuming;
        this.#resuming = null;
        this.#lastMove = performance.now();
      }
      if (this.#soundRunning()) await this.#waitForSound();
      else await this.#waitForClock(virtualMillis);
    } else {
      await this.#waitForClock(virtualMillis);
    }
    this.#keyBytes = this.keys.takeFrame();
    return 1;
  }

  // Sample frames the worklet has played so far.
  get soundPlayed() {
    return this.#played;
  }

  resume() {
    if (this.#resumeHold) this.#resumeHold();
    this.#resumeHold = null;
  }

  #soundRunning() {
    return this.audio !== null && this.audio.state === 'running' && this.#worklet !== null;
  }

  // Running, or about to: what comes now is heard once it runs.
  #soundWanted() {
    return this.#soundRunning() || (this.#resuming !== null && this.#worklet !== null);
  }

  async #waitForSound() {
    while (this.#posted - this.#played > LEAD_FRAMES) {
      if (performance.now() - this.#lastMove > STALL_MILLIS) {
        console.warn('the sound stopped; going on by the clock');
        this.#worklet.disconnect();
        this.#worklet = null;
        return;
      }
      await new Promise((resolve) => {
        this.#playedMoved = resolve;
        setTimeout(resolve, 50);
      });
      this.#playedMoved = null;
    }
  }

  async #waitForClock(virtualMillis) {
    const host = performance.now();
    if (!this.#clock || host > this.#clock.host + (virtualMillis - this.#clock.virtual) + MAX_LAG_MILLIS) {
      this.#clock = { host, virtual: virtualMillis };
      await nextTask();
      return;
    }
    const due = this.#clock.host + (virtualMillis - this.#clock.virtual);
    if (due > host) await sleep(due - host);
    else await nextTask();
  }

  async play(module) {
    this.startedAt = performance.now();
    startButton.hidden = true;
    status.textContent = 'Esc ends a scene. F11 or the button: fullscreen.';
    if (this.#noSound) status.textContent += ` No sound: ${this.#noSound}`;
    // Not waited for here: the first frame goes up while the sound starts.
    if (this.audio) this.#resuming = this.audio.resume().catch(() => {});
    // The card is always there; where the browser plays no sound, the clock keeps the pace.
    try {
      this.ended = await module.ccall('sarvok_play', 'number', ['number'], [1], { async: true });
    } catch (e) {
      window.sarvokFailed(`The show stopped with an error: ${e.message ?? e}`);
      throw e;
    }
    status.textContent = this.ended === 0 ? 'The show has ended.' : `The show ended with code ${this.ended}.`;
    document.body.dataset.ended = String(this.ended);
    if (this.audio) this.audio.suspend().catch(() => {});
  }
}

const page = new Page();
window.sarvokPage = page;

window.addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);
document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
for (const type of ['keydown', 'keyup']) {
  window.addEventListener(type, (event) => {
    if (page.keys.push(event)) {
      if (type === 'keydown') toggleFullscreen();
      event.preventDefault();
      return;
    }
    // While the show runs, its keys are its own, not the browser's.
    if (startButton.hidden && page.ended === null) event.preventDefault();
  });
}
fit();

const AGAIN = 'Build the page again with scripts/web, or copy the whole folder again.';

// sarvok.wasm is fetched here, not by sarvok.js, so that a failure can name its cause.
async function loadWasm() {
  let response;
  try {
    response = await fetch('sarvok.wasm');
  } catch (e) {
    throw new Error(`sarvok.wasm could not be loaded (${e.message}). Is the server still running?`);
  }
  if (!response.ok) {
    const answer = `${response.status} ${response.statusText}`;
    throw new Error(`sarvok.wasm could not be loaded: the server answered ${answer}. ${AGAIN}`);
  }
  const bytes = new Uint8Array(await response.arrayBuffer());
  const type = response.headers.get('content-type') || 'no type';
  if (bytes.length < 4 || bytes[0] !== 0 || String.fromCharCode(...bytes.subarray(1, 4)) !== 'asm') {
    const sent = `${bytes.length} bytes of ${type}`;
    throw new Error(`sarvok.wasm is not a WebAssembly file (the server sent ${sent}). ${AGAIN}`);
  }
  if (!WebAssembly.validate(bytes)) {
    throw new Error(`sarvok.wasm is damaged or incomplete (${bytes.length} bytes). ${AGAIN}`);
  }
  return bytes;
}

async function loadShow() {
  const wasmBinary = await loadWasm();
  let reason = null;
  try {
    return await createSarvok({
      page,
      wasmBinary,
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
      onAbort: (what) => { reason = what; },
    });
  } catch (e) {
    throw new Error(`The show could not be started from sarvok.wasm and sarvok.js (${reason ?? e.message}). ${AGAIN}`);
  }
}

const sound = page.prepareSound();
Promise.all([loadShow(), sound]).then(([m]) => {
  startButton.textContent = `\u25B6 ${title}`;
  startButton.disabled = false;
  startButton.addEventListener('click', () => page.play(m), { once: true });
  page.readyAt = performance.now();
  document.body.dataset.ready = '1';
}, (e) => window.sarvokFailed(e.message));
