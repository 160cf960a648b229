#pragma once
#include <cstdio>
#include <string>

#include "pc/sinks.h"

namespace host {

// 44,100 Hz stereo 16-bit PCM, written under a temporary name until finish().
class WavWriter : public pc::AudioSink {
  public:
    ~WavWriter() override;
    bool open(const std::string& path, std::string& why);
    void writeAudio(const int16_t* frames, size_t frameCount) override;
    bool finish(std::string& why);

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string temporary_;
    uint64_t frames_ = 0;
    bool failed_ = false;
};

} // namespace host
