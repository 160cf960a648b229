#pragma once
#include <cstdint>
#include <string>

#include "capture/output_file.h"
#include "pc/sinks.h"

namespace host {

// 44,100 Hz stereo 16-bit PCM. A file gets its lengths in the header once
// complete; a pipe gets the largest lengths, which readers take as "until
// the end".
class WavWriter : public pc::AudioSink {
  public:
    bool prepare(const std::string& path, std::string& why) {
        return file_.prepare(path, 64 * 1024, why);
    }
    bool open();
    void writeAudio(const int16_t* frames, size_t frameCount) override;
    // Sets the header's lengths and closes; commit through file().
    bool complete();
    OutputFile& file() { return file_; }

  private:
    OutputFile file_;
    uint64_t frames_ = 0;
};

} // namespace host
