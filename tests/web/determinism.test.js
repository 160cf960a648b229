// The node build is the native program compiled to WebAssembly: the same
// command line must give the same bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { checkedFrames, firstDifference, runNative, runNode, withTempDir } from './support.js';

function showFiles(run, dir) {
  const args = ['--headless', '--wav', 'show.wav', '--trace', 'show.jsonl', '--captions', 'show.vtt'];
  for (const f of checkedFrames) args.push('--screenshot', `${f}:frame${f}.png`);
  const r = run(args, dir);
  assert.equal(r.code, 0, r.stderr);
  const files = { stdout: Buffer.from(r.stdout) };
  for (const name of ['show.wav', 'show.jsonl', 'show.vtt', ...checkedFrames.map((f) => `frame${f}.png`)])
    files[name] = readFileSync(join(dir, name));
  return files;
}

// No keys and no stop: the show plays to its end by itself.
test('the whole show: WAV, trace, captions and screenshots byte for byte as the native build writes them', { timeout: 600000 }, () => {
  withTempDir('native', (nativeDir) =>
    withTempDir('node', (nodeDir) => {
      const native = showFiles(runNative, nativeDir);
      const web = showFiles(runNode, nodeDir);
      for (const name of Object.keys(native)) {
        const at = firstDifference(native[name], web[name]);
        let where = `byte ${at}`;
        if (name === 'show.jsonl' && at >= 0) {
          const line = native[name].subarray(0, at).toString().split('\n').length;
          where = `line ${line}: ${native[name].toString().split('\n')[line - 1]}`;
        }
        assert.equal(at, -1, `${name} (${native[name].length} and ${web[name].length} bytes) differs at ${where}`);
      }
      assert.match(native['show.jsonl'].toString(), /"event":"exit","code":0}\n$/);
      assert.ok(native['show.wav'].length > 44 + 4 * 44100 * 60, 'the WAV holds minutes of sound');
    }),
  );
});

test('command-line errors and help: same words, same exit code', () => {
  const cases = [
    ['--bogus'],
    ['--stop-after', '0'],
    ['--screenshot', '12'],
    ['--gus-port', '0x225'],
    ['--record', 'show.txt'],
    ['--headless', '--stop-after', '1', '--wav', '/nonexistent-dir/show.wav'],
    ['--help'],
  ];
  withTempDir('cli', (dir) => {
    for (const args of cases) {
      const native = runNative(args, dir);
      const web = runNode(args, dir);
      assert.deepEqual(web, native, args.join(' '));
    }
  });
});

test('the node build refuses a video recording, saying why, and writes nothing', () => {
  withTempDir('record', (dir) => {
    const r = runNode(['--headless', '--stop-after', '1', '--record', 'show.mp4'], dir);
    assert.equal(r.code, 1);
    assert.match(r.stderr, /show\.mp4: this build records no video/);
    assert.deepEqual(readdirSync(dir), []);
  });
});

test('the node build writes a GIF clip byte for byte as the native build, and refuses WebP saying why', () => {
  const args = ['--headless', '--stop-after', '900', '--record', 'clip.gif'];
  withTempDir('clip-native', (nativeDir) =>
    withTempDir('clip-node', (nodeDir) => {
      const native = runNative(args, nativeDir);
      const web = runNode(args, nodeDir);
      assert.equal(native.code, 0, native.stderr);
      assert.equal(web.code, 0, web.stderr);
      const a = readFileSync(join(nativeDir, 'clip.gif'));
      const b = readFileSync(join(nodeDir, 'clip.gif'));
      assert.equal(firstDifference(a, b), -1, `clip.gif (${a.length} and ${b.length} bytes)`);
    }),
  );
  withTempDir('clip-webp', (dir) => {
    const r = runNode(['--headless', '--stop-after', '1', '--record', 'clip.webp'], dir);
    assert.equal(r.code, 1);
    assert.match(r.stderr, /clip\.webp: this build writes no WebP/);
    assert.deepEqual(readdirSync(dir), []);
  });
});
