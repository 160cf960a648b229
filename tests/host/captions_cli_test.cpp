// --captions files as a player reads them: FFmpeg's WebVTT and SubRip demuxers
// find the cues of the run, with the frames' own times to the millisecond.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "runner/core_runner.h"
#include "runner/picture_block.h"
#include "support/media_reader.h"
#include "support/run_command.h"

namespace {

// One cue with its times in milliseconds and its lines joined by line breaks. The defaulted
// equality lets whole vectors be compared, and operator<< prints a cue in failure messages.
struct FileCue {
    int64_t start; // milliseconds
    int64_t end;
    std::string text;
    bool operator==(const FileCue&) const = default;
};

std::ostream& operator<<(std::ostream& os, const FileCue& c) {
    return os << c.start << "-" << c.end << " [" << c.text << "]";
}

// Undoes the three entity escapes. &amp; is replaced last, so "&amp;lt;" becomes the text "&lt;"
// rather than "<". Each search resumes one character past the last replacement.
std::string unescaped(std::string text) {
    for (const auto& [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, std::string(from).size(), to);
    return text;
}

// The cues as FFmpeg's demuxer for the format reads them; empty on failure.
std::vector<FileCue> readCaptions(const std::string& path, const char* demuxer, AVCodecID codec) {
    std::vector<FileCue> cues;
    AVFormatContext* format = nullptr;
    // On an open failure this records a non-fatal failure and returns no cues, which then differs
    // from any expected list.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << path << ": FFmpeg cannot open it";
        return cues;
    }
    // The file must be taken by the named demuxer as a single stream of the expected codec. A
    // wrong format or extension shows up here.
    EXPECT_STREQ(format->iformat->name, demuxer);
    EXPECT_EQ(format->nb_streams, 1u);
    EXPECT_EQ(format->streams[0]->codecpar->codec_id, codec);
    AVPacket* packet = av_packet_alloc();
    const AVRational ms{1, 1000};
    while (av_read_frame(format, packet) >= 0) {
        // Packet times are in the stream's time base. av_rescale_q converts pts and duration to
        // milliseconds, and the cue ends at start plus duration.
        const AVRational base = format->streams[packet->stream_index]->time_base;
        std::string text(reinterpret_cast<const char*>(packet->data), size_t(packet->size));
        // Trailing line breaks are dropped so the text matches the collector's joined lines, which
        // have none at the end.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        const int64_t start = av_rescale_q(packet->pts, base, ms);
        cues.push_back({start, start + av_rescale_q(packet->duration, base, ms), unescaped(text)});
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return cues;
}

// Collects the caption cues an in-process run reports and ignores frames, audio, console and trace
// output. The result is the expected cue list for the files the command writes.
struct CueCollector : runner::Outputs {
    std::vector<FileCue> cues;
    void frame(uint64_t, const pc::FrameView&) override {}
    void audio(const int16_t*, size_t) override {}
    void console(const char*, size_t) override {}
    void trace(uint64_t, const char*, const pc::TraceField*, size_t) override {}
    // Frame N ends N x 2,108 / 125,875 s after frame 1 began.
    static int64_t ms(uint64_t frames) {
        // Rounds to the nearest millisecond, halves up, by adding half the divisor before
        // dividing. 2108/125875 s equals 527 × 800 dots at 25,175,000 Hz, the frame period in the
        // display test. One frame gives 4,341,875 / 251,750 = 17 ms, and 1000 frames give 16,747
        // ms.
        return int64_t((frames * 2108 * 1000 * 2 + 125875) / (2 * 125875));
    }
    void captionCue(const runner::CaptionCue& cue) override {
        std::string text;
        for (size_t i = 0; i < cue.lineCount; ++i)
            text += (i ? "\n" : "") + std::string(cue.lines[i]);
        // A cue starts when its first frame begins, which is when frame firstFrame − 1 ends, and
        // stops when its last frame ends. A cue from frame 1 therefore starts at ms(0) = 0.
        cues.push_back({ms(cue.firstFrame - 1), ms(cue.lastFrame), text});
    }
};

// Runs the show in-process with the given card setting and stop frame and returns the cues it
// reports. A card is placed at 0x220 only when card is true.
std::vector<FileCue> cuesOfTheRun(bool card, std::optional<uint64_t> stopAfter) {
    runner::RunConfig config;
    if (card) config.gusBase = 0x220;
    config.stopAfter = stopAfter;
    config.pictureBlock = runner::packedPictureBlock();
    CueCollector collector;
    runner::CoreRunner core(config, collector);
    core.run();
    return collector.cues;
}

struct CaptionsCliTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // A folder of its own: other builds may run the same tests at once.
        std::string name =
            (std::filesystem::temp_directory_path() / "sarvok-captions-XXXXXX").string();
        // mkdtemp replaces the six X's in place, which is why name is a mutable string. A null
        // result stops the test before dir is set.
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    testing_support::CommandResult run(const std::string& args) {
        return testing_support::runIn(dir.string(), SARVOK_BINARY, args);
    }
    std::string read(const char* name) {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(CaptionsCliTest, WholeShowAsWebVtt) {
    const testing_support::CommandResult r = run("--headless --captions show.vtt");
    ASSERT_EQ(r.code, 0) << r.output;
    // The file must begin with the WEBVTT header, a blank line and cue number 1.
    EXPECT_EQ(read("show.vtt").rfind("WEBVTT\n\n1\n", 0), 0u);
    const std::vector<FileCue> cues =
        readCaptions((dir / "show.vtt").string(), "webvtt", AV_CODEC_ID_WEBVTT);
    EXPECT_GT(cues.size(), 50u);
    // A default command line, with sound, is compared with the run that has a card at 0x220.
    // cli_test expects a default run to report the card at port 220h.
    EXPECT_EQ(cues, cuesOfTheRun(true, std::nullopt));
}

TEST_F(CaptionsCliTest, StartWithoutACardAsSubRip) {
    const testing_support::CommandResult r =
        run("--headless --no-sound --stop-after 1000 --captions start.SRT");
    ASSERT_EQ(r.code, 0) << r.output;
    const std::vector<FileCue> cues =
        readCaptions((dir / "start.SRT").string(), "srt", AV_CODEC_ID_SUBRIP);
    // --no-sound is compared with the run without a card. The upper-case .SRT name is still
    // written and read as SubRip.
    EXPECT_EQ(cues, cuesOfTheRun(false, 1000));
    // The message is up from the start until the title's band covers it; the
    // first credits block is up from its frame when the run stops.
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].start, 0);
    EXPECT_EQ(cues[0].text, ".....NO GUS DETECTED.....\nENJOY THE SILENCE!");
    EXPECT_EQ(cues[1].text.rfind("WE PRESENT:\n- SARVOK -\n", 0), 0u) << cues[1].text;
}

// A recording's times count from its own first frame, the file's from the show's.
TEST_F(CaptionsCliTest, RecordingsCarryTheSameCuesAsASubtitleTrack) {
    struct Case {
        const char* record;
        AVCodecID codec;
        uint64_t startAt;
    };
    for (const Case& c :
         {Case{"show.mp4", AV_CODEC_ID_MOV_TEXT, 1}, Case{"show.mkv", AV_CODEC_ID_SUBRIP, 1},
          Case{"show.mp4", AV_CODEC_ID_MOV_TEXT, 700}, Case{"show.mkv", AV_CODEC_ID_SUBRIP, 700}}) {
        SCOPED_TRACE(std::string(c.record) + " from frame " + std::to_string(c.startAt));
        const testing_support::CommandResult r =
            run("--headless --no-sound --stop-after 1200 --record-scale 1 --start-at " +
                std::to_string(c.startAt) + " --record " + c.record + " --captions show.srt");
        ASSERT_EQ(r.code, 0) << r.output;
        const std::vector<FileCue> file =
            readCaptions((dir / "show.srt").string(), "srt", AV_CODEC_ID_SUBRIP);
        ASSERT_GE(file.size(), 2u);

        AVFormatContext* format = nullptr;
        ASSERT_GE(avformat_open_input(&format, (dir / c.record).c_str(), nullptr, nullptr), 0);
        // The recording holds three streams, and the subtitle track is the one at index 2. Without
        // captions, the later test expects only two.
        ASSERT_EQ(format->nb_streams, 3u);
        EXPECT_EQ(format->streams[2]->codecpar->codec_id, c.codec);
        avformat_close_input(&format);
        std::vector<testing_support::SubtitleCue> track;
        ASSERT_TRUE(testing_support::readSubtitles((dir / c.record).string(), track));
        ASSERT_EQ(track.size(), file.size());
        // The recording's time zero is the start of frame startAt, which is ms(startAt − 1) into
        // the show. That is 0 for frame 1 and ms(699) = 11,706 ms for frame 700.
        const int64_t shift = CueCollector::ms(c.startAt - 1);
        if (c.codec == AV_CODEC_ID_SUBRIP) {
            ASSERT_EQ(track.size(), file.size());
            for (size_t i = 0; i < file.size(); ++i) {
                EXPECT_EQ(track[i].text, file[i].text);
                // The SubRip track in Matroska keeps the file's cues one to one, and each time may
                // differ by up to 1 ms of rounding.
                EXPECT_NEAR(track[i].start, file[i].start - shift, 1) << i;
                EXPECT_NEAR(track[i].end, file[i].end - shift, 1) << i;
            }
            continue;
        }
        // MP4 text does not overlap: spans, each with every line up during it.
        const auto textAt = [&](int64_t t) {
            std::string text;
            for (const FileCue& f : file)
                if (f.start - shift <= t && t < f.end - shift)
                    text += (text.empty() ? "" : "\n") + f.text;
            return text;
        };
        for (size_t i = 0; i < track.size(); ++i) {
            // Each span's text must equal what the file shows at the span's middle, and each span
            // must start no earlier than the previous one ends.
            EXPECT_EQ(track[i].text, textAt((track[i].start + track[i].end) / 2)) << i;
            if (i > 0) EXPECT_GE(track[i].start, track[i - 1].end) << i;
        }
        // The reverse check: every file cue, at its own middle, lies inside some span that
        // contains its text, so no cue is lost when cues are merged.
        for (const FileCue& f : file) {
            const int64_t middle = (f.start + f.end) / 2 - shift;
            EXPECT_TRUE(std::any_of(track.begin(), track.end(), [&](const auto& t) {
                return t.start <= middle && middle < t.end &&
                       t.text.find(f.text) != std::string::npos;
            })) << f;
        }
    }
}

TEST_F(CaptionsCliTest, NoCaptionsRecordsNoSubtitleTrack) {
    const testing_support::CommandResult r =
        run("--headless --no-sound --stop-after 200 --record-scale 1 --record show.mkv "
            "--no-captions");
    ASSERT_EQ(r.code, 0) << r.output;
    AVFormatContext* format = nullptr;
    ASSERT_GE(avformat_open_input(&format, (dir / "show.mkv").c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(format->nb_streams, 2u);
    for (unsigned i = 0; i < format->nb_streams; ++i)
        EXPECT_NE(format->streams[i]->codecpar->codec_type, AVMEDIA_TYPE_SUBTITLE);
    avformat_close_input(&format);
}

TEST_F(CaptionsCliTest, OtherNamesAreRefused) {
    const testing_support::CommandResult r = run("--headless --captions show.txt");
    // Usage errors exit with 2, as the bad-command cases in cli_test also expect.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("--captions expects FILE.vtt or FILE.srt"), std::string::npos)
        << r.output;
}

} // namespace
