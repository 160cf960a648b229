// What the web tests share: where the builds are, running a program, and
// reading the show's screenshots.
import { spawnSync } from 'node:child_process';
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';

export const sourceDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
// Set by scripts/web; these defaults are its build folders.
export const nativeBinary = process.env.SARVOK_NATIVE ?? join(sourceDir, 'build/src/app/sarvok');
export const nodeBuild = process.env.SARVOK_NODE ?? join(sourceDir, 'build-web/src/web/sarvok_node.js');
export const siteDir = process.env.SARVOK_SITE ?? join(sourceDir, 'build-web/site');

// The frames whose screenshots the builds must agree on.
export const checkedFrames = [883, 2583, 4300, 15600];

export function run(command, args, cwd, env = process.env) {
  const r = spawnSync(command, args, { cwd, env, encoding: 'buffer', maxBuffer: 1 << 26, timeout: 300000 });
  if (r.error) throw r.error;
  if (r.signal) throw new Error(`${command} ${args.join(' ')}: ended by ${r.signal}`);
  return { code: r.status, stdout: r.stdout.toString(), stderr: r.stderr.toString() };
}

export function runNative(args, cwd) {
  return run(nativeBinary, args, cwd);
}

export function runNode(args, cwd) {
  return run(process.execPath, [nodeBuild, ...args], cwd);
}

export function withTempDir(name, body) {
  const dir = mkdtempSync(join(tmpdir(), `sarvok-${name}-`));
  try {
    return body(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The show's screenshot: an 8-bit palette PNG, rows without filters.
export function readIndexedPng(path) {
  const file = readFileSync(path);
  let at = 8;
  let width = 0, height = 0, palette = null;
  const data = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3) throw new Error(`${path}: not an 8-bit palette PNG`);
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const indices = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    if (raw[y * (width + 1)] !== 0) throw new Error(`${path}: row ${y} is filtered`);
    indices.set(raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1)), y * width);
  }
  return { width, height, palette, indices };
}

// The first differing byte of two files, for a message that helps.
export function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; ++i) if (a[i] !== b[i]) return i;
  return a.length === b.length ? -1 : n;
}

// A 16-bit PCM WAV as the show writes it: the interleaved samples.
export function readWav(path) {
  const file = readFileSync(path);
  if (file.toString('latin1', 0, 4) !== 'RIFF' || file.toString('latin1', 8, 12) !== 'WAVE')
    throw new Error(`${path}: not a WAV file`);
  let at = 12;
  let format = null;
  while (at + 8 <= file.length) {
    const type = file.toString('latin1', at, at + 4);
    const length = file.readUInt32LE(at + 4);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'fmt ') {
      format = { channels: body.readUInt16LE(2), rate: body.readUInt32LE(4), bits: body.readUInt16LE(14) };
    } else if (type === 'data') {
      if (format?.bits !== 16) throw new Error(`${path}: not 16-bit PCM`);
      const samples = new Int16Array(body.length / 2);
      for (let i = 0; i < samples.length; ++i) samples[i] = body.readInt16LE(2 * i);
      return { ...format, samples };
    }
    at += 8 + length + (length & 1);
  }
  throw new Error(`${path}: no sound data`);
}
