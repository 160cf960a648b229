// The page in headless Chromium: it shows the show's own frames, takes the
// keyboard, plays sound, starts quickly and says when the show has ended.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { join, extname, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { readIndexedPng, readWav, runNative, siteDir, withTempDir } from './support.js';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png',
};
// Servers that fail the page: /FAULT/ in front of a path serves the site so.
const faults = {
  'no-wasm': { 'sarvok.wasm': () => ({ status: 404 }) },
  'short-wasm': { 'sarvok.wasm': (body) => ({ body: body.subarray(0, body.length >> 1) }) },
  'html-wasm': { 'sarvok.wasm': () => ({ type: 'text/html', body: Buffer.from('<!doctype html><p>Not here') }) },
  'text-js': { 'sarvok.js': () => ({ type: 'text/plain' }) },
  'no-keys': { 'keys.js': () => ({ status: 404 }) },
  'octet-wasm': { 'sarvok.wasm': () => ({ type: 'application/octet-stream' }) },
  'no-worklet': { 'audio_worklet.js': () => ({ status: 404 }) },
};
let server, base, browser;

before(async () => {
  server = createServer(async (req, res) => {
    let path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const fault = faults[path.split('/')[1]];
    if (fault) path = path.replace(/^\/[^/]*/, '');
    const name = path === '/' ? 'index.html' : path.slice(1);
    let body;
    try {
      body = await readFile(join(siteDir, name));
    } catch {
      res.writeHead(404).end();
      return;
    }
    const served = { status: 200, type: types[extname(name)] ?? 'application/octet-stream', body,
      ...fault?.[name]?.(body) };
    res.writeHead(served.status, { 'content-type': served.type });
    res.end(served.status === 200 ? served.body : undefined);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({ executablePath: process.env.SARVOK_CHROMIUM ?? '/usr/bin/chromium' });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// where: a query, or a fault's folder; init runs in the page before its scripts.
async function openPage(where = '', init = null) {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('response', (r) => {
    if (r.status() >= 400) errors.push(`${r.url()}: ${r.status()}`);
  });
  if (init) await page.addInitScript(init);
  await page.goto(base + where);
  await page.waitForSelector('body[data-ready]');
  return { page, errors };
}

// The canvas as colour indices of the native screenshot's palette.
async function canvasPixels(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height);
    return { width: c.width, height: c.height, rgba: Array.from(d.data) };
  });
}

function toIndices(rgba, palette) {
  const first = new Map(); // colour -> first index with it
  for (let i = 255; i >= 0; --i) first.set(palette.readUIntBE(3 * i, 3), i);
  const out = new Int16Array(rgba.length / 4);
  for (let p = 0; p < out.length; ++p) {
    const colour = (rgba[4 * p] << 16) | (rgba[4 * p + 1] << 8) | rgba[4 * p + 2];
    out[p] = first.get(colour) ?? -1;
  }
  return out;
}

// Native screenshots of frames, by frame.
function nativeShots(frames) {
  return withTempDir('browser', (dir) => {
    const args = ['--headless', '--stop-after', String(Math.max(...frames))];
    for (const f of frames) args.push('--screenshot', `${f}:f${f}.png`);
    const r = runNative(args, dir);
    assert.equal(r.code, 0, r.stderr);
    return Object.fromEntries(frames.map((f) => [f, readIndexedPng(join(dir, `f${f}.png`))]));
  });
}

// Pixels of the canvas that differ from the native screenshot.
async function pixelsOff(page, shot) {
  const seen = await canvasPixels(page);
  assert.deepEqual([seen.width, seen.height], [shot.width, shot.height]);
  const indices = toIndices(seen.rgba, shot.palette);
  const expected = toIndices(
    Array.from(shot.indices).flatMap((i) => [...shot.palette.subarray(3 * i, 3 * i + 3), 255]),
    shot.palette,
  );
  let wrong = 0;
  for (let i = 0; i < indices.length; ++i) if (indices[i] !== expected[i]) ++wrong;
  return wrong;
}

// The page holds on frame N: before the start button, or paused.
function heldAt(page, frame, timeout = 30000) {
  return page.waitForFunction((n) => window.sarvokPage.holding && window.sarvokPage.frame === n, frame, { timeout });
}

test('an address of a frame shows it under the start button; start plays on with sound; Esc and Skip end the scenes; the page offers to play again', async () => {
  // Both scenes; at 4300 a picture read from the show's own file.
  const frames = [883, 2583, 4300];
  const native = nativeShots(frames);

  for (const frame of frames) {
    const { page, errors } = await openPage(`#f=${frame}`);
    assert.match(await page.textContent('#start'), /SARVOK/);
    await heldAt(page, frame);
    const wrong = await pixelsOff(page, native[frame]);
    assert.equal(wrong, 0, `frame ${frame}: ${wrong} pixels differ from the native screenshot`);

    if (frame === frames[0]) {
      // On from the frame shown, at the pace of the sound.
      await page.click('#start');
      await page.waitForFunction((n) => window.sarvokPage.frame > n + 30, frame);
      assert.equal(await page.evaluate(() => window.sarvokPage.audio.state), 'running');
      const marks = () => page.evaluate(() => ({
        length: Number(document.getElementById('seek').max),
        scene: document.querySelector('#marks .scene')?.style.left,
      }));
      await page.waitForFunction(() => window.sarvokPage.marksMillis !== null);
      const before = await marks();
      assert.equal(before.length, 15741);
      await page.keyboard.press('Escape');
      const afterFirst = await page.evaluate(() => window.sarvokPage.frame);
      await page.waitForFunction((n) => window.sarvokPage.frame > n + 60, afterFirst);
      assert.equal(await page.evaluate(() => document.body.dataset.ended), undefined, 'one Esc ends one scene');
      // The marks follow: the report now begins where the Esc was, and the show is shorter.
      await page.waitForFunction((l) => Number(document.getElementById('seek').max) < l, before.length);
      const after = await marks();
      assert.ok(parseFloat(after.scene) < parseFloat(before.scene), `${after.scene} vs ${before.scene}`);
      // Skip is the show's Esc, for a touch screen.
      await page.click('#skip');
      await page.waitForSelector('body[data-ended="0"]', { timeout: 10000 });
      assert.equal(await page.textContent('#status'), 'The show has ended.');
      assert.match(await page.textContent('#start'), /Play again/);
      await page.click('#start');
      await page.waitForFunction(() => window.sarvokPage.running && window.sarvokPage.frame > 30 &&
        window.sarvokPage.frame < 600);
      assert.equal(await page.isVisible('#start'), false);
    }
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('at 125 % and 150 % display scaling each show pixel is the same whole number of device pixels', async () => {
  const frame = 9000;
  const shot = nativeShots([frame])[frame];
  for (const ratio of [1.25, 1.5]) {
    const page = await browser.newPage({ viewport: { width: 1000, height: 700 }, deviceScaleFactor: ratio });
    await page.goto(`${base}#f=${frame}`);
    await heldAt(page, frame);
    await page.evaluate(() => { document.getElementById('start').hidden = true; });
    const scale = Number(await page.getAttribute('#screen', 'data-scale'));
    assert.ok(scale >= 2, `scale ${scale}`);
    // What the screen shows, in device pixels: the native frame, each pixel a scale x scale block.
    const png = await page.screenshot();
    const result = await page.evaluate(async ({ png, shot, scale }) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const box = document.getElementById('screen').getBoundingClientRect();
      const ratio = window.devicePixelRatio;
      // Layout keeps 1/64 of a CSS pixel: a box on a device pixel may lie a hair beside it.
      const [left, top] = [Math.round(box.left * ratio), Math.round(box.top * ratio)];
      if (Math.abs(left - box.left * ratio) > 0.1 || Math.abs(top - box.top * ratio) > 0.1) {
        return { at: [box.left * ratio, box.top * ratio] };
      }
      const c = new OffscreenCanvas(Math.round(box.width * ratio), Math.round(box.height * ratio));
      const g = c.getContext('2d');
      g.drawImage(image, -left, -top);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      let wrong = 0, first = null;
      for (let y = 0; y < c.height; ++y) {
        for (let x = 0; x < c.width; ++x) {
          const index = shot.indices[Math.floor(y / scale) * shot.width + Math.floor(x / scale)];
          const at = 4 * (y * c.width + x);
          for (let k = 0; k < 3; ++k) {
            if (d[at + k] !== shot.palette[3 * index + k]) {
              if (wrong++ === 0) first = [x, y];
              break;
            }
          }
        }
      }
      return { width: c.width, height: c.height, wrong, first, at: [left, top] };
    }, { png: png.toString('base64'), scale, shot: { width: shot.width, indices: Array.from(shot.indices), palette: Array.from(shot.palette) } });
    assert.ok(result.width, `at ${ratio} the canvas lies at ${result.at}, between device pixels`);
    assert.deepEqual([result.width, result.height], [shot.width * scale, shot.height * scale], `at ${ratio}`);
    assert.equal(result.wrong, 0, `at ${ratio} (scale ${scale}, at ${result.at}): ${result.wrong} device pixels differ, the first at ${result.first}`);
    await page.close();
  }
});

test('the page shows its first frame soon and keeps to the pace of its sound', async () => {
  const { page, errors } = await openPage();
  await page.click('#start');
  await page.waitForFunction(() => window.sarvokPage.frame >= 120);
  const t = await page.evaluate(() => {
    const p = window.sarvokPage;
    return { ready: p.readyAt, clicked: p.startedAt, first: p.firstFrameAt, frame: p.frame, now: performance.now() };
  });
  // What the page itself takes: loading until the button works, then the
  // click to the first frame; the test's own delay before clicking left out.
  const pageMillis = t.ready + (t.first - t.clicked);
  console.log(`page ready after ${t.ready.toFixed(0)} ms, first frame ${(t.first - t.clicked).toFixed(0)} ms after the click`);
  // A bound against a page that blocks or hangs, loose enough for a busy
  // machine; the speed figures themselves come from bench/.
  assert.ok(pageMillis < 3000, `first frame after ${pageMillis} ms`);
  // About 59.7 frames a second by the sound clock, not faster.
  const rate = (t.frame - 1) / ((t.now - t.first) / 1000);
  assert.ok(rate > 50 && rate < 66, `${rate.toFixed(1)} frames a second`);
  // Its icon, drawn from the title art (any request that fails is in errors).
  const icon = await page.evaluate(async () => {
    const image = new Image();
    image.src = document.querySelector('link[rel=icon]').href;
    await image.decode();
    return [image.naturalWidth, image.naturalHeight];
  });
  assert.deepEqual(icon, [50, 50]);
  assert.deepEqual(errors, []);
  await page.close();
});

// Runs in the page before its own scripts. Beside every connection to the
// speakers, a splitter feeds one analyser per channel: what the listener
// hears. The first second of samples the page hands to its audio worklet is
// kept as well.
function tapSound() {
  const tap = { analysers: [], handed: { left: [], right: [] } };
  window.soundTap = tap;
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const splitter = this.context.createChannelSplitter(2);
      connect.call(this, splitter);
      for (const channel of [0, 1]) {
        const analyser = this.context.createAnalyser();
        analyser.fftSize = 32768;
        connect.call(splitter, analyser, channel);
        tap.analysers[channel] = analyser;
      }
    }
    return connect.call(this, target, ...rest);
  };
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (message, ...rest) {
    if (message?.left instanceof Float32Array && tap.handed.left.length < 44100) {
      tap.handed.left.push(...message.left);
      tap.handed.right.push(...message.right);
    }
    return post.call(this, message, ...rest);
  };
}

// Every quarter of a second while the show plays from sample frame `from` to
// `to`: the last 32,768 sample frames of each channel that reached the
// speakers, as energy and peak, and the worklet's count of frames played then.
function listen({ from, to }) {
  const page = window.sarvokPage;
  const [left, right] = window.soundTap.analysers;
  const samples = new Float32Array(left.fftSize);
  const heard = [];
  const deadline = performance.now() + 30000;
  return new Promise((resolve) => {
    const timer = setInterval(() => {
      const played = page.soundPlayed;
      if (played >= to || performance.now() > deadline) {
        clearInterval(timer);
        resolve(heard);
        return;
      }
      if (played < from) return;
      const channels = [left, right].map((analyser) => {
        analyser.getFloatTimeDomainData(samples);
        let energy = 0, peak = 0, notNumbers = 0;
        for (const v of samples) {
          if (!Number.isFinite(v)) {
            ++notNumbers;
          } else {
            energy += v * v;
            peak = Math.max(peak, Math.abs(v));
          }
        }
        return { energy, peak, notNumbers };
      });
      heard.push({ played, channels });
    }, 250);
  });
}

test('the page plays the show: what reaches the speakers is the native WAV at its level', async () => {
  const rate = 44100;
  const [from, to] = [1 * rate, 6 * rate];
  const native = withTempDir('sound', (dir) => {
    const r = runNative(['--headless', '--stop-after', '420', '--wav', 'show.wav'], dir);
    assert.equal(r.code, 0, r.stderr);
    return readWav(join(dir, 'show.wav'));
  });
  assert.ok(native.samples.length >= 2 * to, 'the native WAV covers the stretch listened to');

  const { page, errors } = await openPage('', tapSound);
  await page.click('#start');
  const heard = await page.evaluate(listen, { from, to });
  assert.ok(heard.length >= 12, `${heard.length} looks at the sound while ${from}..${to} played`);

  for (const channel of [0, 1]) {
    const name = ['left', 'right'][channel];
    let pageEnergy = 0, nativeEnergy = 0, peak = 0;
    for (const { played, channels } of heard) {
      const c = channels[channel];
      assert.equal(c.notNumbers, 0, `${name}: ${c.notNumbers} samples that are not numbers`);
      pageEnergy += c.energy;
      peak = Math.max(peak, c.peak);
      for (let i = played - 32768; i < played; ++i) nativeEnergy += (native.samples[2 * i + channel] / 32768) ** 2;
    }
    const peakDb = 20 * Math.log10(peak);
    const difference = 10 * Math.log10(pageEnergy / nativeEnergy);
    console.log(`${name}: peak ${peakDb.toFixed(1)} dBFS, level ${difference.toFixed(2)} dB from the native WAV`);
    assert.ok(peakDb > -34, `${name}: peak ${peakDb.toFixed(1)} dBFS: no music`);
    assert.ok(Math.abs(difference) < 3, `${name}: level ${difference.toFixed(1)} dB from the native WAV's`);
  }

  // One core, one result: the samples handed over are the native ones.
  const handed = await page.evaluate(() => window.soundTap.handed);
  assert.ok(handed.left.length >= rate, `${handed.left.length} sample frames handed over`);
  let wrong = 0, first = -1;
  for (let i = 0; i < rate; ++i) {
    const same = handed.left[i] * 32768 === native.samples[2 * i] &&
      handed.right[i] * 32768 === native.samples[2 * i + 1];
    if (!same && wrong++ === 0) first = i;
  }
  assert.equal(wrong, 0, `${wrong} of the first ${rate} sample frames differ from the native WAV, ` +
    `the first at ${first}: ${handed.left[first]}, ${handed.right[first]}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a page that cannot start says what failed and what to do', async () => {
  const cases = [
    ['no-wasm/', /^sarvok\.wasm could not be loaded: the server answered 404 Not Found\. Build the page again/],
    ['short-wasm/', /^sarvok\.wasm is damaged or incomplete \(\d+ bytes\)\. Build the page again/],
    ['html-wasm/', /^sarvok\.wasm is not a WebAssembly file \(the server sent 26 bytes of text\/html\)/],
    ['text-js/', /^sarvok\.js comes as text\/plain, and browsers run scripts only when they come as text\/javascript/],
    ['no-keys/', /^keys\.js could not be loaded: the server answered 404 Not Found\./],
    [pathToFileURL(join(siteDir, 'index.html')).href, /^This page does not run from a file: .* scripts\/web builds/],
  ];
  for (const [where, message] of cases) {
    const page = await browser.newPage();
    await page.goto(where.includes(':') ? where : base + where);
    await page.waitForSelector('body[data-failed]', { timeout: 10000 });
    assert.match(await page.textContent('#failure'), message, where);
    assert.equal(await page.isVisible('#start'), false, `${where}: the start button is gone`);
    await page.close();
  }
});

test('the page plays with sarvok.wasm sent as any type, and without sound says so', async () => {
  const { page, errors } = await openPage('octet-wasm/');
  assert.deepEqual(errors, []);
  await page.close();

  const silent = await openPage('no-worklet/');
  await silent.page.click('#start');
  await silent.page.waitForFunction(() => window.sarvokPage.frame >= 30);
  assert.match(await silent.page.textContent('#status'), /^Space pauses, .* No sound: /);
  assert.deepEqual(silent.errors, []);
  await silent.page.close();
});

// The canvas as one string, to tell frames apart.
function canvasText(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data).join();
  });
}

test('Space pauses the picture and the sound; arrows step a frame either way; the link reopens the frame', async () => {
  const { page, errors } = await openPage('#t=0:40');
  const asked = 2390; // 40 s: the first frame to begin at 40 s or later
  await heldAt(page, asked);
  // Seeking before the start: 10 s on, and the start plays from there.
  await page.keyboard.press('ArrowUp');
  await heldAt(page, asked + 597);
  await page.click('#start');
  await page.waitForFunction((n) => window.sarvokPage.frame > n + 20, asked + 597);

  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.sarvokPage.holding);
  await page.waitForTimeout(200); // the sound fades out over a few milliseconds
  const state = () => page.evaluate(() => ({
    frame: window.sarvokPage.frame,
    played: window.sarvokPage.soundPlayed,
    time: document.getElementById('time').textContent,
    button: document.getElementById('play').textContent,
  }));
  const paused = await state();
  await page.waitForTimeout(500);
  assert.deepEqual(await state(), paused, 'the frame counter and the sound stop while paused');
  assert.equal(paused.button, 'Play');
  const picture = await canvasText(page);

  await page.keyboard.press('ArrowRight');
  await heldAt(page, paused.frame + 1);
  assert.notEqual(await canvasText(page), picture, 'the next frame is another picture');
  await page.keyboard.press('ArrowLeft');
  await heldAt(page, paused.frame);
  assert.equal(await canvasText(page), picture, 'a step back shows the frame again');

  await page.click('#link');
  const address = await page.textContent('#link-address');
  assert.equal(new URL(page.url()).hash, `#f=${paused.frame}`, 'the address bar holds the link too');
  assert.ok(address.endsWith(`#f=${paused.frame}`), address);

  await page.keyboard.press('Space');
  await page.waitForFunction((n) => window.sarvokPage.frame > n + 10, paused.frame);
  assert.ok((await state()).played > paused.played, 'the sound goes on');
  assert.deepEqual(errors, []);
  await page.close();

  const again = await openPage(new URL(address).hash);
  await heldAt(again.page, paused.frame);
  assert.equal(await canvasText(again.page), picture, 'the link shows the same picture');
  assert.deepEqual(again.errors, []);
  await again.page.close();
});

test('the controls have names and work from the keyboard; keys the page does not use reach the browser', async () => {
  const { page, errors } = await openPage('#f=5000');
  await heldAt(page, 5000);
  await page.click('#start');
  await page.waitForFunction(() => window.sarvokPage.frame > 5010);
  // Tab goes through the controls in order, each named for a screen reader.
  const names = [];
  for (let i = 0; i < 8; ++i) {
    await page.keyboard.press('Tab');
    names.push(await page.evaluate(() => {
      const e = document.activeElement;
      return e.getAttribute('aria-label') ?? e.textContent.trim();
    }));
  }
  assert.deepEqual(names, ['Pause', 'Position in the show', 'Mute', 'Volume', 'Captions', 'Skip',
    'Link to this moment', 'Fullscreen']);

  // Enter on the play button pauses; Space on it plays again.
  await page.focus('#play');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.sarvokPage.holding);
  assert.equal(await page.textContent('#play'), 'Play');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => !window.sarvokPage.paused);
  // The mute button toggles; M does the same from anywhere.
  await page.focus('#mute');
  await page.keyboard.press('Space');
  assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'true');
  await page.focus('#screen').catch(() => {});
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('m');
  assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'false');
  // The volume takes its own arrows: there ← is not a step back.
  await page.focus('#volume');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await page.inputValue('#volume'), '90');
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('-');
  assert.equal(await page.inputValue('#volume'), '80');
  // The seek bar by keyboard moves the show.
  await page.focus('#seek');
  const before = await page.evaluate(() => window.sarvokPage.frame);
  await page.keyboard.press('PageUp');
  await page.waitForFunction((n) => window.sarvokPage.frame > n + 1000, before);

  // Which keys the page keeps from the browser.
  const kept = await page.evaluate(() => {
    document.activeElement.blur();
    const keys = [
      ['Space', ' '], ['ArrowUp', 'ArrowUp'], ['Escape', 'Escape'], ['KeyM', 'm'], ['KeyC', 'c'],
      ['F5', 'F5'], ['Tab', 'Tab'], ['KeyR', 'r', { ctrlKey: true }], ['KeyL', 'l', { ctrlKey: true }],
      ['ArrowLeft', 'ArrowLeft', { altKey: true }], ['KeyA', 'a'],
    ];
    return keys.map(([code, key, more]) => {
      const event = new KeyboardEvent('keydown', { code, key, cancelable: true, bubbles: true, ...more });
      document.body.dispatchEvent(event);
      return [code + (more ? '+mod' : ''), event.defaultPrevented];
    });
  });
  assert.deepEqual(Object.fromEntries(kept), {
    Space: true, ArrowUp: true, Escape: true, KeyM: true, KeyC: true,
    F5: false, Tab: false, 'KeyR+mod': false, 'KeyL+mod': false, 'ArrowLeft+mod': false, KeyA: false,
  });
  assert.deepEqual(errors, []);
  await page.close();
});

test('caption lines reach the live region when complete; CC and C show the lines up, and a seek clears them', async () => {
  // The first credits block is up at 883: its lines come with the first frame.
  const { page, errors } = await openPage('#f=883');
  await heldAt(page, 883);
  const spoken = () => page.evaluate(() => [...document.querySelectorAll('#spoken p')].map((p) => p.textContent));
  assert.equal(await page.getAttribute('#spoken', 'aria-live'), 'polite');
  assert.deepEqual((await spoken()).slice(0, 2), ['WE PRESENT:', '- SARVOK -']);
  assert.equal(await page.isVisible('#captions'), false);
  await page.click('#cc');
  assert.equal(await page.getAttribute('#cc', 'aria-pressed'), 'true');
  assert.equal(await page.isVisible('#captions'), true);
  assert.match(await page.textContent('#captions'), /^WE PRESENT:\n- SARVOK -\n/);
  // The picture still fits beside the lines, at a whole scale.
  const box = await page.evaluate(() => {
    const c = document.getElementById('screen').getBoundingClientRect();
    return { bottom: c.bottom, captions: document.getElementById('captions').getBoundingClientRect().top };
  });
  assert.ok(box.bottom <= box.captions + 0.5, `canvas ${box.bottom}, captions ${box.captions}`);

  // Playing on, the block is wiped and the lines go; the report's typed lines come one by one.
  await page.click('#start');
  await page.evaluate(() => window.sarvokPage.seek(4700));
  await page.waitForFunction(() => window.sarvokPage.frame > 4700);
  // The report's lines up at the seek's frame come again, and nothing of before.
  const shown = await page.textContent('#captions');
  assert.doesNotMatch(shown, /SARVOK/, 'a seek clears the lines shown');
  assert.match(shown, /^WE CAME DOWN ON THE DUST PLAIN AT DAWN\.\n/);
  const heard = (await spoken()).length;
  await page.waitForFunction((n) => document.querySelectorAll('#spoken p').length > n, heard, { timeout: 60000 });
  await page.waitForFunction(() => document.getElementById('captions').textContent !== '', null, { timeout: 60000 });
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('c');
  assert.equal(await page.isVisible('#captions'), false);
  assert.equal(await page.getAttribute('#cc', 'aria-pressed'), 'false');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a seek shows its frame within 300 ms', async () => {
  const { page, errors } = await openPage('#f=60');
  await heldAt(page, 60);
  await page.click('#start');
  await page.waitForFunction(() => window.sarvokPage.frame > 70);
  const figures = {};
  for (const frame of [883, 3799, 9000, 15740]) {
    const times = [];
    for (let i = 0; i < 3; ++i) {
      await page.evaluate(() => window.sarvokPage.seek(100));
      await page.waitForFunction(() => window.sarvokPage.frame >= 100 && window.sarvokPage.seekMillis !== null);
      await page.evaluate((n) => { window.sarvokPage.seekMillis = null; window.sarvokPage.seek(n); }, frame);
      await page.waitForFunction(() => window.sarvokPage.seekMillis !== null);
      times.push(await page.evaluate(() => window.sarvokPage.seekMillis));
    }
    times.sort((a, b) => a - b);
    figures[frame] = times[1];
  }
  console.log(`seek to the frame painted, median of 3 (ms): ${JSON.stringify(figures)}`);
  for (const [frame, ms] of Object.entries(figures)) assert.ok(ms <= 300, `seek to ${frame}: ${ms} ms`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('on a touch screen a tap shows the control bar over the picture, which hides again while the show plays', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 500 }, hasTouch: true });
  const page = await context.newPage();
  await page.goto(`${base}#f=3000`);
  await heldAt(page, 3000);
  await page.tap('#start');
  await page.tap('#screen');
  await page.waitForSelector('#player.overlay #controls:not(.hidden)');
  await page.waitForSelector('#controls.hidden', { timeout: 5000 });
  await page.tap('#screen');
  await page.waitForSelector('#controls:not(.hidden)');
  assert.equal(await page.evaluate(() => window.sarvokPage.paused), false, 'a tap does not pause');
  await context.close();
});
