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
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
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

async function openPage(query = '', init = null) {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('response', (r) => {
    if (r.status() >= 400) errors.push(`${r.url()}: ${r.status()}`);
  });
  if (init) await page.addInitScript(init);
  await page.goto(base + query);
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

test('the start button shows the title; the canvas shows the native frames; Esc twice ends the show', async () => {
  // Both scenes; at 4300 a picture read from the show's own file.
  const frames = [883, 2583, 4300];
  const native = withTempDir('browser', (dir) => {
    const args = ['--headless', '--stop-after', String(Math.max(...frames))];
    for (const f of frames) args.push('--screenshot', `${f}:f${f}.png`);
    const r = runNative(args, dir);
    assert.equal(r.code, 0, r.stderr);
    return Object.fromEntries(frames.map((f) => [f, readIndexedPng(join(dir, `f${f}.png`))]));
  });

  for (const frame of frames) {
    const { page, errors } = await openPage(`?hold-at=${frame}`);
    assert.match(await page.textContent('#start'), /SARVOK/);
    await page.click('#start');
    await page.waitForFunction((n) => window.sarvokPage.held === n, frame, { timeout: 120000 });
    const shot = native[frame];
    const seen = await canvasPixels(page);
    assert.deepEqual([seen.width, seen.height], [shot.width, shot.height]);
    const indices = toIndices(seen.rgba, shot.palette);
    const expected = toIndices(
      Array.from(shot.indices).flatMap((i) => [...shot.palette.subarray(3 * i, 3 * i + 3), 255]),
      shot.palette,
    );
    let wrong = 0;
    for (let i = 0; i < indices.length; ++i) if (indices[i] !== expected[i]) ++wrong;
    assert.equal(wrong, 0, `frame ${frame}: ${wrong} pixels differ from the native screenshot`);

    if (frame === frames[0]) {
      // On from the hold at the pace of the sound, then Esc ends each scene.
      await page.evaluate(() => window.sarvokPage.resume());
      await page.waitForFunction((n) => window.sarvokPage.frame > n + 30, frame);
      assert.equal(await page.evaluate(() => window.sarvokPage.audio.state), 'running');
      await page.keyboard.press('Escape');
      const afterFirst = await page.evaluate(() => window.sarvokPage.frame);
      await page.waitForFunction((n) => window.sarvokPage.frame > n + 60, afterFirst);
      assert.equal(await page.evaluate(() => document.body.dataset.ended), undefined, 'one Esc ends one scene');
      await page.keyboard.press('Escape');
      await page.waitForSelector('body[data-ended="0"]', { timeout: 10000 });
      assert.equal(await page.textContent('#status'), 'The show has ended.');
    }
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test('the page shows its first frame within a second and keeps to the pace of its sound', async () => {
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
  assert.ok(pageMillis < 1000, `first frame after ${pageMillis} ms`);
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
  assert.match(await silent.page.textContent('#status'), /^Esc ends a scene\. .* No sound: /);
  assert.deepEqual(silent.errors, []);
  await silent.page.close();
});
