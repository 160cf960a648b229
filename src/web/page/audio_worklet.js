// Plays the sound card's output as the page hands it over, in chunks of
// left and right samples. Reports how far it has played, which is the clock
// that paces the show.
class ShowSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0; // into the first chunk
    this.played = 0; // sample frames taken from chunks
    this.quanta = 0;
    this.port.onmessage = (e) => this.chunks.push(e.data);
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let i = 0;
    while (i < left.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const n = Math.min(left.length - i, chunk.left.length - this.offset);
      left.set(chunk.left.subarray(this.offset, this.offset + n), i);
      right.set(chunk.right.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      this.played += n;
      if (this.offset === chunk.left.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    left.fill(0, i); // ran dry: silence until more comes
    right.fill(0, i);
    if (++this.quanta % 4 === 0 || i < left.length) this.port.postMessage(this.played);
    return true;
  }
}

registerProcessor('show-sound', ShowSound);
