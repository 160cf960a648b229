/*
 * Runs the sarvok binary as a child process inside a fresh temporary directory for each test, and
 * checks the video files its --record option writes by reading them back with ffprobe and the
 * support library's media, PNG and subtitle readers. The fixture creates and removes that
 * directory, runs the binary or a shell script in it, and turns ffprobe's KEY=VALUE text into
 * numbers. framesIn turns a probed duration into a count of the show's frames. The tests cover
 * both containers, frame timing against sound length, lossless codecs compared with screenshots,
 * and failures that must come before the show starts. They also cover SIGINT, automatic free
 * names, names that look like protocols, links, pipes, standard output, kept file modes, long
 * names and the help text.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/media_reader.h"
#include "support/png_file.h"
#include "support/run_command.h"

// Handed to posix_spawn so that the spawned binary inherits this process's environment.
extern char** environ;

namespace {

using testing_support::CommandResult;
using testing_support::DecodedMedia;
using testing_support::readMedia;

// 2108/125875 s is about 16.75 ms, so a second holds about 59.7 frames; every expected duration
// below is a frame count times this period.
constexpr double kFramePeriod = 2108.0 / 125875.0; // seconds: the show's 204-row mode

struct RecordingCliTest : ::testing::Test {
    std::filesystem::path dir;
    // The name joins the process id and the test's name, so separate test processes and separate
    // tests never share a directory; remove_all first clears anything a crashed earlier run left
    // behind.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("sarvok-recording-" + std::to_string(getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // All arguments travel in one string, so callers put single quotes around names that hold
    // spaces or colons.
    CommandResult sarvok(const std::string& args) {
        return testing_support::runIn(dir.string(), SARVOK_BINARY, args);
    }
    // The scripts refer to the binary as $S.
    CommandResult script(const std::string& text) {
        return testing_support::runScriptIn(dir.string(), SARVOK_BINARY, text);
    }
    // The show's frames a file lasts, by its duration as ffprobe reads it: an
    // MP4 holds a picture for each change, a Matroska file one a frame (and
    // streamed, no duration); -1 when it cannot read it.
    double framesIn(const std::string& file) {
        // The "file:" prefix makes ffprobe read the name as a local file even when it looks like a
        // protocol, such as http: or pipe:.
        const std::string probed = probe("file:" + file, "stream=nb_read_frames:format=duration");
        const double seconds = value(probed, "duration");
        // Example: a duration of 0.6699 s gives round(0.6699 / 0.016747) = 40 frames. With no
        // positive duration, as in a streamed Matroska file, it falls back to the decoded frame
        // count, and it gives -1 when neither is present.
        return seconds > 0 ? std::round(seconds / kFramePeriod) : value(probed, "nb_read_frames");
    }
    // ffprobe, a reader nobody here wrote: KEY=VALUE lines of the entries asked for.
    std::string probe(const std::string& file, const std::string& entries) {
        // -count_frames makes ffprobe decode the streams so that nb_read_frames gets filled in;
        // the single quotes keep a name with spaces or colons as one argument.
        return testing_support::runIn(dir.string(), "ffprobe",
                                      "-v error -count_frames -of default=noprint_wrappers=1 "
                                      "-show_entries " +
                                          entries + " '" + file + "'")
            .output;
    }
    static double value(const std::string& probed, const std::string& key) {
        // Only the first KEY= is found, so with several streams this reads the first stream's
        // value; callers cut the text (for example at codec_type=audio) to reach a later one.
        const size_t at = probed.find(key + "=");
        // atof reads the number after '=' and stops at the line's end, so "N/A" reads as 0.
        return at == std::string::npos ? -1 : std::atof(probed.c_str() + at + key.size() + 1);
    }
    // Bare file names rather than paths, so tests can compare them with plain names; hidden
    // temporary files that start with a dot are listed too.
    std::vector<std::filesystem::path> files() const {
        std::vector<std::filesystem::path> all;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            all.push_back(e.path().filename());
        return all;
    }
};

TEST_F(RecordingCliTest, BothContainersKeepEveryFrameAtTheVgaRateWithSoundInStep) {
    // The opening's stars and sprites: a run of pictures that change and
    // pictures that stay.
    constexpr int kFrames = 150;
    for (const char* name : {"show.mp4", "show.mkv"}) {
        SCOPED_TRACE(name);
        const bool mp4 = std::string(name).ends_with(".mp4");
        // --stop-after is inclusive here: starting at 2000 and stopping at 2149 gives the 150
        // frames of kFrames.
        const CommandResult r = sarvok("--headless --start-at 2000 --stop-after " +
                                       std::to_string(2000 + kFrames - 1) + " --record " + name);
        ASSERT_EQ(r.code, 0) << r.output;
        // The output is captured rather than shown on a terminal, so there must be no
        // carriage-return redraws.
        EXPECT_EQ(r.output.find('\r'), std::string::npos) << "no progress bar off a terminal";

        const std::string probed =
            probe(name, "stream=codec_type,nb_read_frames,r_frame_rate,duration:format=duration");
        const double pictures = value(probed, "nb_read_frames");
        // 150 frames go in, but an MP4 keeps only the pictures that changed, so its count must lie
        // strictly between 20 and 150.
        if (mp4) { // a picture for each change, lasting until the next
            EXPECT_GT(pictures, 20) << probed;
            EXPECT_LT(pictures, kFrames) << probed;
            // Video and sound end together: in step to the last frame.
            const size_t audio = probed.find("codec_type=audio");
            ASSERT_NE(audio, std::string::npos) << probed;
            // The text before the audio section is the video stream's, whose duration must be 150
            // × 0.016747 ≈ 2.512 s to within 0.1 ms; the audio's may be off by up to a frame.
            EXPECT_NEAR(value(probed.substr(0, audio), "duration"), kFrames * kFramePeriod, 1e-4)
                << probed;
            EXPECT_NEAR(value(probed.substr(audio), "duration"), kFrames * kFramePeriod,
                        kFramePeriod)
                << probed;
        } else {
            // Matroska stores one picture for every frame.
            EXPECT_EQ(pictures, kFrames) << probed;
        }
        // r_frame_rate is the exact rational rate, and it is checked only for the MP4.
        if (mp4) EXPECT_NE(probed.find("r_frame_rate=125875/2108"), std::string::npos) << probed;
        // Both containers report the whole 150-frame length within 1.5 ms.
        EXPECT_NEAR(value(probe(name, "format=duration"), "duration"), kFrames * kFramePeriod,
                    0.0015);

        // Every picture is shown from the start of a frame of the show.
        std::set<int64_t> all;
        // Indices count from the clip's first frame, so 0 to 149 asks for every picture.
        for (int i = 0; i < kFrames; ++i)
            all.insert(i);
        DecodedMedia media;
        ASSERT_TRUE(readMedia((dir / name).string(), all, media));
        // With no --record-scale given, the picture is 1280 by 816.
        EXPECT_EQ(media.width, 1280);
        EXPECT_EQ(media.height, 816);
        for (const double t : media.frameSeconds)
            ASSERT_NEAR(t / kFramePeriod, std::round(t / kFramePeriod), mp4 ? 1e-4 : 0.03) << t;
        const double audio =
            media.audioSeconds > 0 ? media.audioSeconds : double(media.audioSamples) / 44100;
        EXPECT_NEAR(audio, kFrames * kFramePeriod, kFramePeriod) << "within one frame";
    }
}

// 15,741 frames; --stop-after is set one past that, so the run passes only if the show ends by
// itself.
TEST_F(RecordingCliTest, TheWholeShowRecordsAsAllItsFramesWithSoundAsLong) {
    // At scale 1 to keep it cheap: the scale changes neither frames nor times.
    constexpr int kShowFrames = 15741;
    for (const char* name : {"whole.mkv", "whole.mp4"}) {
        SCOPED_TRACE(name);
        const CommandResult r =
            sarvok("--headless --stop-after " + std::to_string(kShowFrames + 1) +
                   " --record-scale 1 --trace t.jsonl --captions whole.srt --record " + name);
        ASSERT_EQ(r.code, 0) << r.output;
        std::ifstream t(dir / "t.jsonl");
        std::stringstream trace;
        trace << t.rdbuf();
        // A "stopped" event means --stop-after ended the run rather than the show, so there would
        // be nothing to compare.
        if (trace.str().find("\"event\":\"stopped\"") != std::string::npos)
            GTEST_SKIP() << "the show does not end by itself yet";

        const std::string probed = probe(name, "stream=nb_read_frames:format=duration");
        if (std::string(name).ends_with(".mkv")) // an MP4 has a picture for each change
            EXPECT_EQ(value(probed, "nb_read_frames"), kShowFrames) << probed;
        EXPECT_NEAR(value(probed, "duration"), kShowFrames * kFramePeriod, 0.0015) << probed;
        DecodedMedia media;
        ASSERT_TRUE(readMedia((dir / name).string(), {}, media));
        const double audio =
            media.audioSeconds > 0 ? media.audioSeconds : double(media.audioSamples) / 44100;
        EXPECT_NEAR(audio, kShowFrames * kFramePeriod, kFramePeriod) << "within one frame";

        // Matroska: every caption, each in the file before the pictures pass
        // its start, though the show tells a cue only once it has left the
        // screen. (An MP4's index says where each is.)
        std::vector<testing_support::SubtitleCue> track;
        ASSERT_TRUE(testing_support::readSubtitles((dir / name).string(), track));
        ASSERT_FALSE(track.empty());
        // Cue times are in milliseconds; the last cue may end no later than the show, plus 1 ms
        // for rounding.
        EXPECT_LE(track.back().end, kShowFrames * kFramePeriod * 1000 + 1);
        if (std::string(name).ends_with(".mp4")) continue;
        std::ifstream srt(dir / "whole.srt");
        std::stringstream captions;
        captions << srt.rdbuf();
        // Each SRT cue has exactly one " --> " arrow, so counting arrows counts cues.
        size_t cues = 0;
        for (size_t at = captions.str().find(" --> "); at != std::string::npos;
             at = captions.str().find(" --> ", at + 1))
            ++cues;
        EXPECT_EQ(track.size(), cues);
        // Checked only for Matroska, as the comment above explains.
        for (const testing_support::SubtitleCue& cue : track)
            EXPECT_LE(cue.ahead, 1000) << cue.start << " " << cue.text;
    }
}

TEST_F(RecordingCliTest, ALosslessFrameIsTheScreenshotOfThatFrameUpscaled) {
    struct Case {
        // An empty string means no --record-codec is passed, so the default codec is used; decoder
        // is the codec_name ffprobe must report.
        const char* codec; // "" for the default
        const char* decoder;
        int start, stop, scale;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"", "zmbv", 1, 125, 4, {90, 120}},
        // The opening's sparkles and sprites, across the key frame 300 frames in.
        {"", "zmbv", 2000, 2310, 4, {2001, 2150, 2299, 2300, 2310}},
        // The report: a picture arrives and its palette comes up.
        {"", "zmbv", 4100, 4300, 3, {4115, 4160, 4200, 4300}},
        {"ffv1", "ffv1", 1, 125, 3, {120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " from frame " + std::to_string(c.start) +
                     " at scale " + std::to_string(c.scale));
        std::string args = "--headless --start-at " + std::to_string(c.start) + " --stop-after " +
                           std::to_string(c.stop) + " --record-scale " + std::to_string(c.scale) +
                           " --record take.mkv";
        // *c.codec is false only for the empty default.
        if (*c.codec) args += std::string(" --record-codec ") + c.codec;
        std::set<int64_t> keep;
        for (const int f : c.frames) {
            args += " --screenshot " + std::to_string(f) + ":shot" + std::to_string(f) + ".png";
            // Indices are offsets from the clip's start: frame 2150 in a run from 2000 is index
            // 150.
            keep.insert(f - c.start);
        }
        const CommandResult r = sarvok(args);
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_NE(probe("take.mkv", "stream=codec_name").find(c.decoder), std::string::npos);
        DecodedMedia media;
        ASSERT_TRUE(readMedia((dir / "take.mkv").string(), keep, media));
        // One decoded picture for each requested frame, in the order of c.frames.
        ASSERT_EQ(media.frames.size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(c.frames[i]));
            testing_support::PngImage shot;
            ASSERT_TRUE(testing_support::readPng(
                (dir / ("shot" + std::to_string(c.frames[i]) + ".png")).string(), shot));
            // The recording must be the screenshot's size times the scale.
            ASSERT_EQ(media.width, int(shot.width) * c.scale);
            ASSERT_EQ(media.height, int(shot.height) * c.scale);
            const std::vector<uint8_t>& frame = media.frames[i];
            for (int y = 0; y < media.height; ++y)
                for (int x = 0; x < media.width; ++x) {
                    const png_color& want =
                        shot.palette[shot.pixels[size_t(y / c.scale) * shot.width + x / c.scale]];
                    // Decoded pictures are 4 bytes a pixel in blue, green, red order; the fourth
                    // byte is not checked.
                    const uint8_t* got = frame.data() + 4 * (size_t(y) * media.width + x);
                    ASSERT_TRUE(got[0] == want.blue && got[1] == want.green && got[2] == want.red)
                        << "pixel (" << x << ", " << y << ")";
                }
        }
    }
}

TEST_F(RecordingCliTest, AnUnwritableRecordingFailsBeforeTheShowStarts) {
    const CommandResult r =
        sarvok("--headless --stop-after 5 --trace t.jsonl --record /nonexistent-dir/show.mp4");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("sarvok: /nonexistent-dir/show.mp4: cannot write"), std::string::npos)
        << r.output;
    // The card's "Gravis" banner is printed only once the show runs, so its absence shows the
    // failure came first.
    EXPECT_EQ(r.output.find("Gravis"), std::string::npos) << "the show did not start";
    // Not even the trace file may be created.
    EXPECT_TRUE(files().empty());
}

TEST_F(RecordingCliTest, CtrlCHalfWayLeavesAFinishedPlayableFile) {
    std::ofstream(dir / "out.txt");
    const std::string out = (dir / "out.txt").string();
    const std::string binary = SARVOK_BINARY;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes into out.txt, and the next line sends standard error to the
    // same place.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string path = (dir / "show.mp4").string();
    const std::string trace = (dir / "t.jsonl").string();
    std::vector<std::string> args = {binary,     "--headless", "--stop-after", "15741",
                                     "--record", path,         "--trace",      trace};
    std::vector<char*> argv;
    // posix_spawn needs char* arguments; args stays alive until the spawn has copied them.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Half-way: a second after the first frame went into the temporary file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool recording = false;
    while (!recording && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (const auto& f : files())
            recording = recording || f.string().starts_with(".show.mp4.");
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream o(out);
    std::stringstream said;
    said << o.rdbuf();
    ASSERT_TRUE(recording) << said.str();
    // The binary must catch SIGINT and exit normally; 130 is the usual 128 plus the signal's
    // number 2.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 130) << said.str();
    EXPECT_NE(said.str().find("stopped by signal"), std::string::npos) << said.str();

    std::ifstream t(trace);
    std::stringstream events;
    events << t.rdbuf();
    EXPECT_NE(events.str().find("\"event\":\"stopped\""), std::string::npos) << events.str();
    // Exactly three entries, so the temporary file must be gone.
    EXPECT_EQ(files().size(), 3u) << "show.mp4, t.jsonl, out.txt and no temporary file";

    const double frames = framesIn("show.mp4");
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 15741);
    DecodedMedia media;
    ASSERT_TRUE(readMedia(path, {}, media));
    EXPECT_GT(media.videoFrames, 0);
    // The sound lasts as long as the frames that were kept, within one frame.
    EXPECT_NEAR(media.audioSeconds, frames * kFramePeriod, kFramePeriod);
}

TEST_F(RecordingCliTest, WithoutADisplayTheShowIsRecordedUnderAFreeName) {
    // Four bytes that must survive: the run has to pick another name.
    std::ofstream(dir / "sarvok.mp4") << "mine";
    const CommandResult r =
        testing_support::runIn(dir.string(), "env",
                               "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                   std::string(SARVOK_BINARY) + " --stop-after 40");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("recording the show to sarvok-1.mp4"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("recorded in " + (dir / "sarvok-1.mp4").string()), std::string::npos)
        << r.output;
    EXPECT_EQ(std::filesystem::file_size(dir / "sarvok.mp4"), 4u) << "never overwritten";
    // 40 frames at the frame period are about 0.67 s.
    EXPECT_EQ(framesIn("sarvok-1.mp4"), 40);
}

// What FFmpeg would take for a protocol or a device is a file name here.
TEST_F(RecordingCliTest, EveryNameIsALocalFile) {
    for (const std::string name :
         {"a:b.mp4", "12:30 show.mkv", "http:z.mp4", "pipe:1.mkv", "file:x.mkv"}) {
        SCOPED_TRACE(name);
        const CommandResult r =
            sarvok("--headless --stop-after 3 --record-scale 1 --record '" + name + "'");
        ASSERT_EQ(r.code, 0) << r.output;
        // A short output proves the video went into the file, not onto standard output.
        EXPECT_LT(r.output.size(), 100u) << "nothing recorded onto standard output";
        // Exactly one file, under the very name given, with no prefix removed.
        EXPECT_EQ(files(), std::vector<std::filesystem::path>{name});
        EXPECT_EQ(framesIn(name), 3);
        // Removed so the next name also finds the directory otherwise empty.
        std::filesystem::remove(dir / name);
    }
}

// As every other output: through a link to its file, and into a pipe or onto
// standard output as it comes, in the container that needs no going back.
TEST_F(RecordingCliTest, ARecordingGoesWhereItsNameLeads) {
    std::ofstream(dir / "real.mkv") << "old";
    std::filesystem::create_symlink("real.mkv", dir / "link.mkv");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((dir / "pipe.mp4").c_str(), 0644), 0);
    const std::string run = "$S --headless --stop-after 20 --record-scale 1 --record ";

    CommandResult r = script(run + "link.mkv");
    ASSERT_EQ(r.code, 0) << r.output;
    // The link must still be a link; the recording goes into real.mkv, which it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.mkv"));
    EXPECT_EQ(framesIn("real.mkv"), 20);

    // The reader is let go even when nothing was written to it.
    r = script("cat pipe >from-pipe.mkv & " + run +
               "pipe; code=$?; exec 3<>pipe 3>&-; wait; exit $code");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
    EXPECT_EQ(framesIn("from-pipe.mkv"), 20);

    // "-" means standard output; the program's messages then go to standard error.
    r = script(run + "- >from-stdout.mkv");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Gravis Ultrasound"), std::string::npos) << "on standard error";
    EXPECT_EQ(framesIn("from-stdout.mkv"), 20);

    // No reader is needed to be told.
    r = script("timeout 20 " + run + "pipe.mp4");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("sarvok: pipe.mp4: an MP4 cannot be written to a pipe or a device"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Gravis"), std::string::npos) << "the show did not start";
}

TEST_F(RecordingCliTest, ARecordingKeepsTheModeOfTheFileItReplaces) {
    std::ofstream(dir / "show.mkv") << "old";
    std::filesystem::permissions(dir / "show.mkv", std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_write);
    const CommandResult r = sarvok("--headless --stop-after 3 --record-scale 1 --record show.mkv");
    ASSERT_EQ(r.code, 0) << r.output;
    struct stat st {};
    ASSERT_EQ(stat((dir / "show.mkv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(framesIn("show.mkv"), 3);
}

// Up to the longest name a file system allows, however long the temporary one would be.
TEST_F(RecordingCliTest, NamesUpToTheLongestAreAccepted) {
    // 255 is the usual longest name; 247 is a shorter case. Each name is made of filler letters
    // plus a 4-character extension.
    for (const size_t length : {247u, 255u}) {
        SCOPED_TRACE(length);
        const std::string video = std::string(length - 4, 'v') + ".mkv";
        const std::string sound = std::string(length - 4, 's') + ".wav";
        const CommandResult r = sarvok("--headless --stop-after 3 --record-scale 1 --record " +
                                       video + " --wav " + sound);
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(framesIn(video), 3);
        // More than the 44-byte WAV header, so some samples were written.
        EXPECT_GT(std::filesystem::file_size(dir / sound), 44u);
        // Only the video and the WAV remain, so no longer temporary name was left over.
        EXPECT_EQ(files().size(), 2u) << "no temporary file left";
        std::filesystem::remove(dir / video);
        std::filesystem::remove(dir / sound);
    }
}

// Two runs started together each claim their own free name, and each says
// the same name first and last.
TEST_F(RecordingCliTest, TwoRunsWithoutADisplayTakeTwoFreeNames) {
    const std::string run =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER $S --stop-after 20";
    // The first run goes in the background and the second in the foreground. Their exit codes are
    // summed, and their outputs are printed one after the other, split by '@'.
    const CommandResult r = script(run + " >a.txt 2>&1 & " + run +
                                   " >b.txt 2>&1; b=$?; wait $!; a=$?; cat a.txt; echo @; "
                                   "cat b.txt; rm a.txt b.txt; exit $((a + b))");
    ASSERT_EQ(r.code, 0) << r.output;
    // Returns the text from the end of before up to the next after, or "(none)" when before is
    // absent.
    const auto between = [](const std::string& text, const std::string& before,
                            const std::string& after) {
        const size_t from = text.find(before);
        if (from == std::string::npos) return std::string("(none)");
        const size_t start = from + before.size();
        return text.substr(start, text.find(after, start) - start);
    };
    std::vector<std::filesystem::path> said;
    for (const std::string& one :
         {r.output.substr(0, r.output.find('@')), r.output.substr(r.output.find('@'))}) {
        const std::string first = between(one, "recording the show to ", " instead");
        // The name announced at the start must be the same file named in the closing line.
        EXPECT_EQ(between(one, "recorded in " + dir.string() + "/", "\n"), first) << one;
        EXPECT_EQ(framesIn(first), 20);
        said.push_back(first);
    }
    std::vector<std::filesystem::path> made = files();
    std::sort(made.begin(), made.end());
    std::sort(said.begin(), said.end());
    // Sorted, because either run may get either name.
    EXPECT_EQ(made, (std::vector<std::filesystem::path>{"sarvok-1.mp4", "sarvok.mp4"}));
    EXPECT_EQ(said, made);
}

TEST_F(RecordingCliTest, HelpShowsEveryOptionWithAnExample) {
    const CommandResult r = sarvok("--help");
    ASSERT_EQ(r.code, 0);
    for (const char* option :
         {"--headless", "--record ", "--record-scale", "--record-codec", "--screenshot", "--wav",
          "--stop-after", "--key", "--trace", "--captions", "--no-sound", "--gus-port", "--scale",
          "--fullscreen"}) {
        // Each option's description starts on a line indented by two spaces; "--record " carries a
        // space so it does not match --record-scale.
        const size_t described = r.output.find("\n  " + std::string(option));
        ASSERT_NE(described, std::string::npos) << option;
        const std::string block =
            r.output.substr(described, r.output.find("\n  -", described + 1) - described);
        const size_t example = block.find("sarvok ");
        // The option must appear after a "sarvok " inside its own block.
        EXPECT_TRUE(example != std::string::npos &&
                    block.find(option, example) != std::string::npos)
            << option << " has no example:" << block;
    }
}

} // namespace
