// The page's addresses of moments and its clock.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { frameOfHash, hashOf, timeText, frameAt, framesIn, secondsOf } from '../../src/web/page/moment.js';

test('an address names a frame, a time, nothing, or says what is wrong', () => {
  const cases = [
    ['#f=9000', 9000],
    ['#f=1', 1],
    ['#t=1:23', 4958], // 83 s: frame 4,957 begins at 82.999 s, 4,958 at 83.016 s
    ['#t=83', 4958],
    ['#t=0:00', 1],
    ['#t=4:23.5', frameAt(263.5)],
    ['', null],
    ['#', null],
  ];
  for (const [hash, frame] of cases) assert.equal(frameOfHash(hash), frame, hash);
  for (const bad of ['#f=0', '#f=-3', '#f=12a', '#t=1:75', '#t=abc', '#x=1']) {
    const r = frameOfHash(bad);
    assert.ok(r instanceof Error, bad);
    assert.match(r.message, /frames count from 1|use #t=1:23/);
  }
  assert.equal(frameOfHash(hashOf(12345)), 12345);
});

test('the clock shows the frame on the screen and the length of the run', () => {
  assert.equal(timeText(1, 15741), '00:00 / 04:24');
  assert.equal(timeText(4957, 15741), '01:22 / 04:24');
  assert.equal(timeText(4958, 15741), '01:23 / 04:24');
  assert.equal(timeText(15741, 15741), '04:23 / 04:24');
  assert.ok(secondsOf(4957) < 83 && secondsOf(4958) >= 83);
  assert.deepEqual([framesIn(10), framesIn(60)], [597, 3583]);
});
