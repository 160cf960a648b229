#pragma once
#include "host/front.h"
#include "host/options.h"
#include "pc/sinks.h"

namespace host {

// Plays the show to its end through the given front; returns the exit code
// and has said on standard error what went wrong, if anything did.
int runShow(const Options& options, Front* front, pc::AudioSink* liveAudio);

} // namespace host
