#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// The sound between the show and the speakers: a queue of stereo frames that
// the device drains, with the viewer's pause, volume and mute applied here
// only, never to the show's own output (WAV, recording). Every change of level
// is a ramp of a few milliseconds, so none of them clicks; a pause keeps the
// rest of the queue and goes on from there.
class LiveSound {
  public:
    static constexpr int kMaxVolume = 10;
    // Room for this many frames; what does not fit is dropped.
    explicit LiveSound(size_t capacity);

    // The show's side.
    void write(const int16_t* frames, size_t count);
    size_t queued() const { return count_; }
    // Drops the queue for a seek: what is playing fades out, the new sound fades in.
    void cut();

    // The viewer's side.
    void setPaused(bool paused) { paused_ = paused; }
    void setMuted(bool muted) { muted_ = muted; }
    void setVolume(int volume); // 0 to kMaxVolume
    bool muted() const { return muted_; }
    int volume() const { return volume_; }

    // The device's side: `count` frames to play. Paused and faded out, it
    // plays silence and keeps the queue.
    void fill(int16_t* out, size_t count);

  private:
    int32_t target() const;
    void dropOldest(size_t frames);

    std::vector<int16_t> ring_; // interleaved
    size_t capacity_;
    size_t head_ = 0; // the next frame to play
    size_t count_ = 0;
    size_t fadingOut_ = 0; // frames before a cut, still to play at falling level
    int32_t gain_ = 0;     // of kUnity; starts silent and ramps in
    bool paused_ = false;
    bool muted_ = false;
    int volume_ = kMaxVolume;
};

} // namespace host
