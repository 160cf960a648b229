// Plays the sound card's output as the page hands it over, in chunks of
// left and right samples. Reports how far it has played, which is the clock
// that paces the show. Pausing and dropping what waits (a seek) fade out over
// a few milliseconds, and what follows fades in, so that neither clicks.
const FADE_SAMPLES = 128;

class ShowSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0; // into the first chunk
    this.played = 0; // sample frames taken from chunks, or dropped
    this.quanta = 0;
    this.level = 0; // 0 silent .. 1 full: the fade
    this.paused = false;
    this.dropping = 0; // chunks to drop once faded out
    this.port.onmessage = (e) => {
      const m = e.data;
      if (m.left) this.chunks.push(m);
      else if (m.command === 'pause') this.paused = true;
      else if (m.command === 'play') this.paused = false;
      else if (m.command === 'drop') this.dropping = this.chunks.length;
    };
  }

  drop() {
    for (let i = 0; i < this.dropping; ++i) this.played += this.chunks[i].left.length - (i === 0 ? this.offset : 0);
    this.chunks.splice(0, this.dropping);
    this.offset = 0;
    this.dropping = 0;
    this.port.postMessage(this.played);
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    const step = 1 / FADE_SAMPLES;
    let dry = false;
    for (let i = 0; i < left.length; ++i) {
      const fadingOut = this.paused || this.dropping > 0;
      if (fadingOut && this.level <= 0) {
        if (this.dropping > 0) this.drop();
        if (this.paused) {
          left[i] = right[i] = 0;
          continue;
        }
      }
      if (this.chunks.length === 0) {
        left[i] = right[i] = 0; // ran dry: silence until more comes
        dry = true;
        continue;
      }
      this.level = fadingOut ? Math.max(0, this.level - step) : Math.min(1, this.level + step);
      const chunk = this.chunks[0];
      left[i] = chunk.left[this.offset] * this.level;
      right[i] = chunk.right[this.offset] * this.level;
      ++this.played;
      if (++this.offset === chunk.left.length) {
        this.chunks.shift();
        this.offset = 0;
        if (this.dropping > 0) --this.dropping;
      }
    }
    if (++this.quanta % 4 === 0 || dry) this.port.postMessage(this.played);
    return true;
  }
}

registerProcessor('show-sound', ShowSound);
