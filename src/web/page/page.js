// The page around the show: canvas, sound, keys, the control bar, start and
// end. The show itself runs in sarvok.wasm and calls back here (Module.page)
// once a frame; between frames it holds here while paused.
import createSarvok from './sarvok.js';
import { KeyQueue } from './keys.js';
import { framesIn, frameOfHash, hashOf, timeText } from './moment.js';

const SAMPLE_RATE = 44100;
// How much sound may wait ahead of the speaker: like the native window's queue
// and device buffer together, with a little more for the browser's timers.
const LEAD_FRAMES = 3072;
// A sound clock that does not move for this long has stopped: the page's own clock takes over.
const STALL_MILLIS = 1000;
// Further behind than this (a hidden tab) the show does not race to catch up.
const MAX_LAG_MILLIS = 250;
// The control bar over the picture hides after this long without the pointer moving.
const HIDE_MILLIS = 2000;
const VOLUME_STEP = 10;
const ESC = 'Escape';

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const screen = canvas.getContext('2d');
const player = $('player');
const stage = $('stage');
const startButton = $('start');
const status = $('status');
const consoleText = $('console');
const controls = $('controls');
const playButton = $('play');
const seekBar = $('seek');
const marksBox = $('marks');
const timeLabel = $('time');
const muteButton = $('mute');
const volumeBar = $('volume');
const linkAddress = $('link-address');
const captionsBox = $('captions');
const ccButton = $('cc');
const spoken = $('spoken');
const title = startButton.textContent.replace(/^Loading /, '');
const HELP = 'Space pauses, arrows step and jump, Esc ends a scene, C: captions, F11: fullscreen.';

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

// Each show pixel a whole number of device pixels, the canvas on whole device
// pixels. Placed and sized by a transform: layout rounds lengths to 1/64 of a
// CSS pixel, which at 150 % leaves the canvas a hair off its size and shifts
// the nearest-pixel sampling by a column here and there.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const box = stage.getBoundingClientRect();
  const scale = Math.max(1, Math.floor(Math.min(box.width * ratio / canvas.width, box.height * ratio / canvas.height)));
  const left = Math.max(0, Math.floor((box.width * ratio - canvas.width * scale) / 2));
  const top = Math.max(0, Math.floor((box.height * ratio - canvas.height * scale) / 2));
  canvas.style.width = `${canvas.width}px`;
  canvas.style.height = `${canvas.height}px`;
  canvas.style.transform = `translate(${left / ratio}px, ${top / ratio}px) scale(${scale / ratio})`;
  canvas.dataset.scale = String(scale);
}

// Browser zoom and moving to another screen change the ratio.
function watchPixelRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
    fit();
    watchPixelRatio();
  }, { once: true });
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else player.requestFullscreen().catch(() => {});
}

class Page {
  keys = new KeyQueue();
  module = null;
  frame = 0; // the last frame shown
  lastFrame = 15741; // of this run, from the marks
  readyAt = null; // ms since navigation: the start button works
  startedAt = null; // the click
  firstFrameAt = null;
  started = false; // the start button was pressed: sound may play
  paused = false;
  holding = false; // the show holds on the frame shown
  running = false; // a run of the show is under way
  ended = null; // the show's exit code once it has ended
  marksMillis = null; // the last marks run, from the question to the answer
  seekMillis = null; // the last seek, from the request to the frame painted
  audio = null;
  #gain = null;
  #volume = 100;
  #muted = false;
  #worklet = null;
  #posted = 0;
  #played = 0;
  #lastMove = 0;
  #clock = null; // {host, virtual} while the page's own clock paces the show
  #resuming = null;
  #keyBytes = []; // for the frame about to begin
  #noSound = null; // why, when the browser gave the page no sound
  #wake = null;
  #seekTo = 0;
  #seekAsked = null; // {frame, at}
  #step = false;
  #marksWorker = null;
  #marksAsked = { id: 0, at: 0 };
  #captionLines = new Map(); // cue number -> its lines so far, while it is up

  // The sound path, made before the start button so that the click only resumes it.
  async prepareSound() {
    try {
      this.audio = new AudioContext({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
      await this.audio.audioWorklet.addModule('audio_worklet.js');
      this.#worklet = new AudioWorkletNode(this.audio, 'show-sound', { outputChannelCount: [2] });
      this.#gain = new GainNode(this.audio);
      this.#worklet.connect(this.#gain);
      this.#gain.connect(this.audio.destination);
      this.#worklet.port.onmessage = (e) => {
        if (e.data !== this.#played) this.#lastMove = performance.now();
        this.#played = e.data;
        if (!this.holding) this.#poke(); // a hold waits for the viewer, not for the sound
      };
    } catch (e) {
      console.warn('no sound:', e);
      this.#noSound = e.message;
      this.audio = null;
    }
    this.#applyVolume();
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
    if (this.firstFrameAt === null && this.started) this.firstFrameAt = performance.now();
    const asked = this.#seekAsked;
    if (asked && asked.frame === number) {
      this.#seekAsked = null;
      requestAnimationFrame(() => { this.seekMillis = performance.now() - asked.at; });
    }
    showPosition(this);
  }

  sound(samples, count) {
    // Before the start button the sound of the frame shown waits in the worklet for it.
    const wanted = this.#soundRunning() || this.#resuming !== null || !this.started;
    if (!this.#worklet || !wanted || count === 0) return;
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

  // A line of the show's text is complete on the screen: read out, and shown
  // with CC until its cue ends.
  captionLine(cue, text) {
    const line = document.createElement('p');
    line.textContent = text;
    spoken.append(line);
    while (spoken.childElementCount > 10) spoken.firstElementChild.remove();
    if (!this.#captionLines.has(cue)) this.#captionLines.set(cue, []);
    this.#captionLines.get(cue).push(text);
    this.#showCaptions();
  }

  captionCue(cue) {
    if (this.#captionLines.delete(cue)) this.#showCaptions();
  }

  get captionsShown() {
    return !captionsBox.hidden;
  }

  toggleCaptions() {
    captionsBox.hidden = !captionsBox.hidden;
    ccButton.setAttribute('aria-pressed', String(this.captionsShown));
    fit();
  }

  #clearCaptions() {
    this.#captionLines.clear();
    this.#showCaptions();
  }

  #showCaptions() {
    const cues = [...this.#captionLines.keys()].sort((a, b) => a - b);
    captionsBox.textContent = cues.flatMap((cue) => this.#captionLines.get(cue)).join('\n');
  }

  nextKey() {
    return this.#keyBytes.length > 0 ? this.#keyBytes.shift() : -1;
  }

  marks(lastFrame, sceneChange, pictures) {
    this.lastFrame = lastFrame;
    seekBar.max = String(lastFrame);
    marksBox.replaceChildren();
    const at = (frame) => `${(100 * (frame - 1)) / Math.max(1, lastFrame - 1)}%`;
    const mark = (frame, className, name) => {
      const span = document.createElement('span');
      span.style.left = at(frame);
      span.className = className;
      span.title = name;
      marksBox.append(span);
    };
    if (sceneChange > 0) mark(sceneChange, 'scene', 'The report');
    pictures.forEach((frame, i) => mark(frame, 'picture', `Picture ${i + 1}`));
    showPosition(this);
  }

  // The seek bar's marks come from a worker running the show silently with the viewer's presses.
  startMarks(wasmBinary) {
    try {
      this.#marksWorker = new Worker('marks_worker.js', { type: 'module' });
    } catch (e) {
      console.warn('no marks on the seek bar:', e);
      return;
    }
    this.#marksWorker.onerror = (e) => console.warn('no marks on the seek bar:', e.message);
    this.#marksWorker.onmessage = ({ data }) => {
      if (data.id !== this.#marksAsked.id) return; // answers a question no longer asked
      this.marksMillis = performance.now() - this.#marksAsked.at;
      this.marks(data.lastFrame, data.sceneChange, data.pictures);
    };
    this.#marksWorker.postMessage({ wasmBinary });
  }

  // From the show: the viewer's presses (frame, byte, ...) changed how it runs.
  presses(pairs) {
    this.#marksAsked = { id: this.#marksAsked.id + 1, at: performance.now() };
    this.#marksWorker?.postMessage({ id: this.#marksAsked.id, presses: pairs });
  }

  // After each frame: holds the show while paused and to the pace of its
  // sound. Returns 0 to go on, or a frame to seek to.
  async waitFrame(frame, virtualMillis) {
    this.#wake = null;
    for (;;) {
      if (this.#seekTo > 0) {
        const target = this.#seekTo;
        this.#seekTo = 0;
        this.#dropSound();
        this.#clock = null;
        // The lines up at the target come again from its frame on.
        this.#clearCaptions();
        return target;
      }
      if (this.#step) {
        this.#step = false;
        break;
      }
      if (this.paused || !this.started) {
        // Held once its picture is up; until then (a start or seek on the way) on at once.
        if (frame !== this.frame) break;
        this.holding = true;
        await this.#nap(null);
        this.holding = false;
        continue;
      }
      if (frame === 0 || await this.#pace(virtualMillis)) break;
    }
    this.#keyBytes = this.keys.takeFrame();
    return 0;
  }

  // Sample frames the worklet has played so far.
  get soundPlayed() {
    return this.#played;
  }

  #nap(ms) {
    return new Promise((resolve) => {
      this.#wake = resolve;
      if (ms !== null) setTimeout(resolve, ms);
    });
  }

  #poke() {
    const wake = this.#wake;
    this.#wake = null;
    if (wake) wake();
  }

  #interrupted() {
    return this.#seekTo > 0 || this.paused || this.#step;
  }

  // Waits until the frame is due; false when a control interrupted the wait.
  async #pace(virtualMillis) {
    if (this.#soundWanted()) {
      if (this.#resuming) {
        // The first frame is on the screen; the sound starts with it.
        await this.#resuming;
        this.#resuming = null;
        this.#lastMove = performance.now();
      }
      if (this.#soundRunning()) return this.#waitForSound();
    }
    return this.#waitForClock(virtualMillis);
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
        return true;
      }
      await this.#nap(50);
      if (this.#interrupted()) return false;
    }
    return true;
  }

  async #waitForClock(virtualMillis) {
    const host = performance.now();
    if (!this.#clock || host > this.#clock.host + (virtualMillis - this.#clock.virtual) + MAX_LAG_MILLIS) {
      this.#clock = { host, virtual: virtualMillis };
      await nextTask();
      return !this.#interrupted();
    }
    const due = this.#clock.host + (virtualMillis - this.#clock.virtual);
    if (due > host) await this.#nap(due - host);
    else await nextTask();
    if (this.#interrupted()) return false;
    return performance.now() >= due - 1;
  }

  #post(command) {
    if (this.#worklet) this.#worklet.port.postMessage({ command });
  }

  #dropSound() {
    this.#post('drop');
    this.#lastMove = performance.now();
  }

  #applyVolume() {
    volumeBar.value = String(this.#volume);
    muteButton.setAttribute('aria-pressed', String(this.#muted));
    if (this.#gain) {
      const level = this.#muted ? 0 : this.#volume / 100;
      this.#gain.gain.setTargetAtTime(level, this.audio.currentTime, 0.01);
    }
  }

  setVolume(volume) {
    this.#volume = Math.max(0, Math.min(100, Math.round(volume)));
    if (this.#volume > 0) this.#muted = false;
    this.#applyVolume();
  }

  get volume() {
    return this.#volume;
  }

  toggleMute() {
    this.#muted = !this.#muted;
    this.#applyVolume();
  }

  // Go to frame N, whether the show plays, holds, or has ended.
  seek(frame) {
    const target = Math.max(1, Math.min(Math.round(frame), this.lastFrame));
    this.#seekAsked = { frame: target, at: performance.now() };
    if (target === 1) consoleText.textContent = ''; // start-up prints it again
    if (!this.running) {
      this.#run(target);
      return;
    }
    this.#seekTo = target;
    this.#poke();
  }

  step(by) {
    if ((this.started && !this.paused) || !this.running) return;
    if (by < 0) {
      if (this.frame > 1) this.seek(this.frame - 1);
    } else if (this.frame < this.lastFrame) {
      this.#step = true;
      this.#poke();
    }
  }

  setPaused(paused) {
    if (!this.started) {
      if (!paused) this.start();
      return;
    }
    if (!this.running) {
      this.seek(1); // play again
      return;
    }
    this.paused = paused;
    this.#post(paused ? 'pause' : 'play');
    this.#clock = null;
    this.#lastMove = performance.now();
    showPlaying(this);
    this.#poke();
  }

  // The start button: sound may start now.
  start() {
    if (this.started || !this.module) return;
    this.started = true;
    this.startedAt = performance.now();
    startButton.hidden = true;
    status.textContent = HELP;
    if (this.#noSound) status.textContent += ` No sound: ${this.#noSound}`;
    // Not waited for here: the first frame goes up while the sound starts.
    if (this.audio) this.#resuming = this.audio.resume().catch(() => {});
    this.paused = false;
    this.#post('play');
    showPlaying(this);
    this.#poke();
  }

  pressEsc() {
    if (!this.started || !this.running) return;
    for (const type of ['keydown', 'keyup']) this.keys.push({ type, code: ESC, repeat: false });
  }

  // A run of the show from frame N to its end.
  async #run(frame) {
    this.running = true;
    this.ended = null;
    delete document.body.dataset.ended;
    startButton.hidden = this.started;
    if (this.started) status.textContent = HELP;
    this.#seekTo = 0;
    this.#step = false;
    this.#clearCaptions();
    this.#dropSound();
    this.#post(this.paused ? 'pause' : 'play');
    this.presses([]);
    try {
      this.ended = await this.module.ccall('sarvok_play', 'number', ['number'], [frame], { async: true });
    } catch (e) {
      window.sarvokFailed(`The show stopped with an error: ${e.message ?? e}`);
      throw e;
    } finally {
      this.running = false;
    }
    status.textContent = this.ended === 0 ? 'The show has ended.' : `The show ended with code ${this.ended}.`;
    document.body.dataset.ended = String(this.ended);
    this.paused = false;
    showPlaying(this);
    startButton.textContent = '\u21BB Play again';
    startButton.hidden = false;
  }

  async load(module, frame) {
    this.module = module;
    this.#run(frame);
  }
}

function showPosition(page) {
  if (!seekBar.matches(':active')) seekBar.value = String(page.frame);
  // Once a second is enough for the clock and for a screen reader on the seek bar.
  const text = timeText(page.frame, page.lastFrame);
  if (timeLabel.textContent === text) return;
  timeLabel.textContent = text;
  seekBar.setAttribute('aria-valuetext', text);
}

function showPlaying(page) {
  const playing = page.started && !page.paused && page.running;
  playButton.textContent = playing ? 'Pause' : 'Play';
  if (!playing) showControls();
  else hideControlsSoon();
}

const page = new Page();
window.sarvokPage = page;

// The control bar lies over the picture in fullscreen and on touch screens, and hides while the show plays.
let hideTimer = null;
function showControls() {
  controls.classList.remove('hidden');
  hideControlsSoon();
}
function hideControlsSoon() {
  clearTimeout(hideTimer);
  hideTimer = setTimeout(() => {
    const playing = page.started && !page.paused && page.running;
    if (playing && player.classList.contains('overlay') && !controls.contains(document.activeElement)) {
      controls.classList.add('hidden');
    }
  }, HIDE_MILLIS);
}
function setOverlay() {
  const touch = document.body.dataset.touch === '1';
  player.classList.toggle('overlay', Boolean(document.fullscreenElement) || touch);
  fit();
  showControls();
}
player.addEventListener('pointermove', (e) => {
  if (e.pointerType !== 'touch') showControls();
});
stage.addEventListener('pointerdown', (e) => {
  if (e.pointerType === 'touch') {
    // A tap shows the controls; it does nothing else.
    if (document.body.dataset.touch !== '1') {
      document.body.dataset.touch = '1';
      setOverlay();
    }
    showControls();
  } else if (e.target === canvas && page.started) {
    page.setPaused(!page.paused);
  }
});
controls.addEventListener('focusin', showControls);
// A button clicked with the pointer gives the keyboard back to the player (Space pauses, not clicks again);
// one pressed from the keyboard keeps the focus.
controls.addEventListener('click', (e) => {
  if (e.detail > 0 && e.target instanceof HTMLButtonElement) e.target.blur();
});

window.addEventListener('resize', fit);
document.addEventListener('fullscreenchange', setOverlay);
watchPixelRatio();
$('fullscreen').addEventListener('click', toggleFullscreen);
playButton.addEventListener('click', () => page.setPaused(page.started && !page.paused && page.running));
$('skip').addEventListener('click', () => page.pressEsc());
muteButton.addEventListener('click', () => page.toggleMute());
ccButton.addEventListener('click', () => page.toggleCaptions());
volumeBar.addEventListener('input', () => page.setVolume(Number(volumeBar.value)));
seekBar.addEventListener('input', () => page.seek(Number(seekBar.value)));
$('link').addEventListener('click', async () => {
  const frame = page.frame || 1;
  history.replaceState(null, '', hashOf(frame));
  const address = location.href;
  linkAddress.value = address;
  try {
    await navigator.clipboard.writeText(address);
    status.textContent = `Copied the link to frame ${frame}.`;
  } catch {
    status.textContent = `The link to frame ${frame} is in the address bar.`;
  }
});
window.addEventListener('hashchange', () => {
  const frame = frameOfHash(location.hash);
  if (frame instanceof Error) status.textContent = frame.message;
  else if (frame !== null && frame !== page.frame && page.module) page.seek(frame);
});

// The player's keys, as in the native window. Returns what to do, or null.
function playerAction(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  switch (event.code) {
    case 'Space': return () => page.setPaused(!page.paused && page.started);
    case 'ArrowRight': return () => page.step(1);
    case 'ArrowLeft': return () => page.step(-1);
    case 'ArrowUp': return () => page.seek(page.frame + framesIn(10));
    case 'ArrowDown': return () => page.seek(page.frame - framesIn(10));
    case 'PageUp': return () => page.seek(page.frame + framesIn(60));
    case 'PageDown': return () => page.seek(page.frame - framesIn(60));
    case 'Home': return () => page.seek(1);
    case 'NumpadAdd': return () => page.setVolume(page.volume + VOLUME_STEP);
    case 'NumpadSubtract': return () => page.setVolume(page.volume - VOLUME_STEP);
    default: break;
  }
  switch (event.key) {
    case 'm': case 'M': return () => page.toggleMute();
    case 'c': case 'C': return () => page.toggleCaptions();
    case '+': case '=': return () => page.setVolume(page.volume + VOLUME_STEP);
    case '-': return () => page.setVolume(page.volume - VOLUME_STEP);
    default: return null;
  }
}

// Keys a focused control uses itself: a button's Space and Enter, the volume's
// arrows. On the seek bar the player's keys move the show, as everywhere.
function controlsOwnKey(event) {
  const t = event.target;
  if (t instanceof HTMLButtonElement) return event.code === 'Space' || event.code === 'Enter' || event.code === 'NumpadEnter';
  if (t === volumeBar) {
    return /^(Arrow(Up|Down|Left|Right)|Page(Up|Down)|Home|End)$/.test(event.code);
  }
  return false;
}

for (const type of ['keydown', 'keyup']) {
  window.addEventListener(type, (event) => {
    if (controlsOwnKey(event)) return;
    const action = playerAction(event);
    if (action) {
      if (type === 'keydown') {
        action();
        showControls();
      }
      event.preventDefault();
      return;
    }
    if (!page.started || !page.running) {
      // Fullscreen works before the start; the show's keys wait for it.
      if (type === 'keydown' && !event.repeat && (event.code === 'F11' || (event.code === 'Enter' && event.altKey))) {
        toggleFullscreen();
        event.preventDefault();
      }
      return;
    }
    if (page.keys.push(event)) {
      if (type === 'keydown') toggleFullscreen();
      event.preventDefault();
      return;
    }
    // Esc is the show's; every other key reaches it too, and the browser as well.
    if (event.code === ESC) event.preventDefault();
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
  page.startMarks(wasmBinary.slice());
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
  let frame = frameOfHash(location.hash);
  if (frame instanceof Error) {
    status.textContent = frame.message;
    frame = null;
  }
  // The show holds on the moment asked for (or before its start) until the button.
  page.load(m, frame ?? 1);
  startButton.textContent = `\u25B6 ${title}`;
  startButton.disabled = false;
  startButton.addEventListener('click', (e) => {
    if (e.detail > 0) startButton.blur();
    if (!page.started) page.start();
    else page.seek(1); // play again
  });
  page.readyAt = performance.now();
  document.body.dataset.ready = '1';
}, (e) => window.sarvokFailed(e.message));
