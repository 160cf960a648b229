// The page in headless Chromium: it shows the show's own frames, takes the
// keyboard, plays sound, starts quickly and says when the show has ended.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { join, extname, normalize } from 'node:path';
import { chromium } from 'playwright-core';
import { readIndexedPng, runNative, siteDir, withTempDir } from './support.js';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
};
let server, base, browser;

before(async () => {
  server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    try {
      const body = await readFile(join(siteDir, path === '/' ? 'index.html' : path));
      res.writeHead(200, { 'content-type': types[extname(path) || '.html'] ?? 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({ executablePath: process.env.SARVOK_CHROMIUM ?? '/usr/bin/chromium' });
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function openPage(query = '') {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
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
  assert.deepEqual(errors, []);
  await page.close();
});
