import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { sourceDir } from './support.js';

// The page's own module, as the browser loads it.
const keys = await import(
  'data:text/javascript,' +
    encodeURIComponent(readFileSync(join(sourceDir, 'src/web/page/keys.js'), 'utf8'))
);

test('keys reach the show as set-1 scan codes', () => {
  const cases = [
    ['Escape', true, [0x01]],
    ['Escape', false, [0x81]],
    ['KeyA', true, [0x1e]],
    ['Space', false, [0xb9]],
    ['F12', true, [0x58]],
    ['ArrowUp', true, [0xe0, 0x48]],
    ['ArrowUp', false, [0xe0, 0xc8]],
    ['NumpadEnter', true, [0xe0, 0x1c]],
    ['Enter', true, [0x1c]],
    ['ControlRight', false, [0xe0, 0x9d]],
    ['IntlBackslash', true, [0x56]],
    ['MediaPlayPause', true, []],
    ['toString', true, []],
  ];
  for (const [code, pressed, bytes] of cases)
    assert.deepEqual(keys.setOneBytes(code, pressed), bytes, `${code} ${pressed ? 'down' : 'up'}`);
});

const down = (code, extra = {}) => ({ type: 'keydown', code, repeat: false, altKey: false, ...extra });
const up = (code, extra = {}) => ({ type: 'keyup', code, repeat: false, altKey: false, ...extra });

test('a key pressed and released between two frames reaches the show in both', () => {
  const q = new keys.KeyQueue();
  for (const e of [down('Escape'), up('Escape'), down('KeyA')]) assert.equal(q.push(e), false);
  assert.deepEqual(q.takeFrame(), [0x01]);
  assert.deepEqual(q.takeFrame(), [0x81, 0x1e]);
  assert.deepEqual(q.takeFrame(), []);
});

test('repeats are presses again; a release held over from an earlier frame goes at once', () => {
  const q = new keys.KeyQueue();
  q.push(down('KeyQ'));
  assert.deepEqual(q.takeFrame(), [0x10]);
  q.push(down('KeyQ', { repeat: true }));
  q.push(down('KeyQ', { repeat: true }));
  assert.deepEqual(q.takeFrame(), [0x10, 0x10]);
  q.push(up('KeyQ'));
  assert.deepEqual(q.takeFrame(), [0x90]);
});

test('F11 and Alt+Enter stay with the page, with their repeats and releases', () => {
  const q = new keys.KeyQueue();
  assert.equal(q.push(down('F11')), true);
  assert.equal(q.push(down('F11', { repeat: true })), true);
  assert.equal(q.push(up('F11')), true);
  assert.equal(q.push(down('Enter', { altKey: true })), true);
  assert.equal(q.push(up('Enter')), true); // Alt let go first: still the page's
  assert.deepEqual(q.takeFrame(), []);
  // Enter alone is the show's.
  assert.equal(q.push(down('Enter')), false);
  assert.deepEqual(q.takeFrame(), [0x1c]);
});
