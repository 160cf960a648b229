// Frames and times of the show, and the page's address of a moment: #t=1:23
// (minutes and seconds) or #f=9000 (a frame). Frame N is shown from N - 1
// frame periods after the start; a period is 2,108 / 125,875 s (the VGA's).

const PERIOD_NUMERATOR = 2108;
const PERIOD_DENOMINATOR = 125875;

// Seconds from the start to where frame N begins.
export function secondsOf(frame) {
  return ((frame - 1) * PERIOD_NUMERATOR) / PERIOD_DENOMINATOR;
}

// The first frame that begins at `seconds` or later, so that its clock reads them.
export function frameAt(seconds) {
  return Math.ceil((seconds * PERIOD_DENOMINATOR) / PERIOD_NUMERATOR) + 1;
}

// Frames in a stretch of the show, for a jump.
export function framesIn(seconds) {
  return Math.round((seconds * PERIOD_DENOMINATOR) / PERIOD_NUMERATOR);
}

// 83.9 -> "01:23"
export function clock(seconds) {
  const whole = Math.max(0, Math.floor(seconds));
  const pad = (n) => String(n).padStart(2, '0');
  return `${pad(Math.floor(whole / 60))}:${pad(whole % 60)}`;
}

// "01:23 / 04:24": the frame on the screen and the length of the run.
export function timeText(frame, lastFrame) {
  const length = Math.round((lastFrame * PERIOD_NUMERATOR) / PERIOD_DENOMINATOR);
  return `${clock(secondsOf(frame))} / ${clock(length)}`;
}

// The frame an address asks for: a number from 1, null when it asks for
// none, or an Error that says what is wrong with it.
export function frameOfHash(hash) {
  const text = decodeURIComponent(hash.replace(/^#/, ''));
  if (text === '') return null;
  let m = /^f=(\d+)$/.exec(text);
  if (m) {
    const frame = Number(m[1]);
    return frame >= 1 ? frame : new Error(`#${text}: frames count from 1`);
  }
  m = /^t=(?:(\d+):)?(\d+(?:\.\d+)?)$/.exec(text);
  if (m && (m[1] === undefined || Number(m[2]) < 60)) {
    return frameAt(Number(m[1] ?? 0) * 60 + Number(m[2]));
  }
  return new Error(`#${text} is not a moment of the show: use #t=1:23 (minutes:seconds) or #f=9000 (a frame)`);
}

export function hashOf(frame) {
  return `#f=${frame}`;
}
