// The program's output files as a careful user meets them: refused places,
// streams, links, failures half-way and stop signals. Every case leaves
// existing files as they were and no half-written or temporary file behind.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandResult;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

uint32_t le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

struct OutputsTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir =
            fs::temp_directory_path() / ("sarvok-outputs-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
        std::ofstream(dir / "old.jsonl") << "old trace\n";
        std::ofstream(dir / "old.wav") << "old sound\n";
        fs::create_symlink("old.jsonl", dir / "link.jsonl");
        fs::create_hard_link(dir / "old.wav", dir / "hard.wav");
        ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    }
    void TearDown() override { fs::remove_all(dir); }

    CommandResult run(const std::string& script) {
        return testing_support::runScriptIn(dir.string(), SARVOK_BINARY, script);
    }
    // No temporary file is left, the planted ones are as they were.
    void expectOnlyPlantedFilesAnd(const std::vector<std::string>& made) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            const bool planted = name == "folder" || name == "old.jsonl" || name == "old.wav" ||
                                 name == "link.jsonl" || name == "hard.wav" || name == "pipe" ||
                                 name.rfind("scratch", 0) == 0;
            const bool expected = std::find(made.begin(), made.end(), name) != made.end();
            EXPECT_TRUE(planted || expected) << "left behind: " << name;
        }
        EXPECT_TRUE(fs::is_symlink(dir / "link.jsonl"));
        EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    }
};

struct Refusal {
    const char* args;
    int code;
    const char* message;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.args;
}

class RefusalTest : public OutputsTest, public ::testing::WithParamInterface<Refusal> {};

// Each run also names old.jsonl or old.wav, which must stay as they were.
TEST_P(RefusalTest, FailsWithTheReasonAndTouchesNothing) {
    const CommandResult r = run(std::string("$S --headless --no-sound ") + GetParam().args);
    EXPECT_EQ(r.code, GetParam().code) << r.output;
    EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
    EXPECT_EQ(readFile(dir / "old.jsonl"), "old trace\n");
    EXPECT_EQ(readFile(dir / "old.wav"), "old sound\n");
    expectOnlyPlantedFilesAnd({});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        Refusal{"--trace old.jsonl --wav missing/a.wav", 1,
                "missing/a.wav: cannot write: No such file or directory"},
        Refusal{"--trace old.jsonl --wav folder", 1, "folder: cannot write: Is a directory"},
        Refusal{"--trace old.jsonl --record missing/a.webp", 1,
                "missing/a.webp: cannot write: No such file or directory"},
        Refusal{"--trace old.jsonl --screenshot 5:folder/../folder", 1, "Is a directory"},
        Refusal{"--trace old.jsonl --wav old.jsonl", 2, "old.jsonl is named by two outputs"},
        Refusal{"--wav old.wav --screenshot 3:./old.wav", 2, "named by two outputs"},
        Refusal{"--trace link.jsonl --wav old.jsonl", 2, "named by two outputs"},
        Refusal{"--wav old.wav --trace hard.wav", 2,
                "hard.wav and old.wav are one file, named by two outputs"},
        Refusal{"--screenshot 1:a.png --screenshot 2:a.png --wav old.wav", 2,
                "a.png is named by two outputs"},
        // A failure after the show ran: no output is published.
        Refusal{"--stop-after 5 --trace old.jsonl --wav old.wav --screenshot 2:a.png "
                "--screenshot 9:b.png",
                1, "--screenshot 9: the show ended after frame 5"},
        Refusal{"--stop-after 5 --wav old.wav --record a.gif --screenshot 9:b.png", 1,
                "--screenshot 9: the show ended after frame 5"},
        // A reader that goes away half-way.
        Refusal{"--trace old.jsonl --wav pipe & head -c 1000 pipe >scratch; wait $!", 1,
                "pipe: writing failed (Broken pipe)"},
        Refusal{"--trace old.jsonl --wav - 2>scratch | head -c 1000 >scratch.wav; cat scratch", 0,
                "standard output: writing failed (Broken pipe)"}));

TEST_F(OutputsTest, ALinkedFileIsReplacedAndTheLinkKept) {
    const CommandResult r = run("$S --headless --no-sound --stop-after 5 --trace link.jsonl");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(readFile(dir / "old.jsonl").find("{\"frame\":5,\"event\":\"exit\",\"code\":0}"),
              std::string::npos);
    expectOnlyPlantedFilesAnd({});
}

TEST_F(OutputsTest, APipeIsWrittenStraightThrough) {
    const CommandResult r =
        run("cat pipe >got.wav & $S --headless --stop-after 30 --wav pipe --trace -; "
            "code=$?; wait; exit $code");
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string wav = readFile(dir / "got.wav");
    ASSERT_GT(wav.size(), 44u + 30 * 700 * 4);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // A stream cannot have its lengths set afterwards: "until the end".
    EXPECT_EQ(le32(wav, 40), UINT32_MAX - 36);
    // The trace went to standard output, the show's console line to standard error.
    EXPECT_NE(r.output.find("{\"frame\":30,\"event\":\"exit\",\"code\":0}"), std::string::npos)
        << r.output;
    expectOnlyPlantedFilesAnd({"got.wav"});
}

TEST_F(OutputsTest, TheTraceSaysTheProcesssExitCode) {
    const CommandResult r =
        run("$S --headless --no-sound --stop-after 5 --trace - --screenshot 9:a.png");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("{\"frame\":5,\"event\":\"exit\",\"code\":1}"), std::string::npos)
        << r.output;
    expectOnlyPlantedFilesAnd({});
}

struct Signal {
    const char* name;
    int code;
};

void PrintTo(const Signal& s, std::ostream* os) {
    *os << s.name;
}

class StopSignalTest : public OutputsTest, public ::testing::WithParamInterface<Signal> {};

// Half-way through a run (once the temporary WAV holds a second of sound),
// the signal stops the show through its shutdown: a WAV and a clip of exactly
// the frames run, the same as a run told to stop at that frame, and a complete
// trace. (A script's background job starts with SIGINT ignored: env undoes that.)
TEST_P(StopSignalTest, StopsThroughTheShutdownWithFinishedOutputs) {
    const std::string script =
        std::string("env --default-signal $S --headless --wav w.wav --trace t.jsonl --record c.gif & pid=$!; "
                    "while kill -0 $pid && [ $(cat .w.wav.* 2>&1 | wc -c) -lt 200000 ]; "
                    "do sleep 0.01; done; kill -") +
        GetParam().name + " $pid; wait $pid; code=$?; soxi -s w.wav >scratch.soxi; exit $code";
    const CommandResult r = run(script);
    EXPECT_EQ(r.code, GetParam().code);
    EXPECT_NE(r.output.find("sarvok: stopped by signal"), std::string::npos) << r.output;
    const std::string trace = readFile(dir / "t.jsonl");
    const size_t stopped = trace.rfind("\"event\":\"stopped\"");
    ASSERT_NE(stopped, std::string::npos) << trace;
    const std::string exitLine =
        "\"event\":\"exit\",\"code\":" + std::to_string(GetParam().code) + "}\n";
    EXPECT_EQ(trace.substr(trace.size() - exitLine.size()), exitLine) << trace;
    const size_t frameAt = trace.rfind("{\"frame\":", stopped) + 9;
    const std::string frame = trace.substr(frameAt, trace.find(',', frameAt) - frameAt);

    const std::string wav = readFile(dir / "w.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(le32(wav, 40), wav.size() - 44);
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(readFile(dir / "scratch.soxi"), std::to_string((wav.size() - 44) / 4) + "\n")
        << "sox reads the WAV";

    const CommandResult again =
        run("$S --headless --wav again.wav --record again.gif --stop-after " + frame + " >scratch");
    ASSERT_EQ(again.code, 0) << again.output;
    EXPECT_TRUE(readFile(dir / "again.wav") == wav) << "stopped at frame " << frame;
    EXPECT_TRUE(readFile(dir / "again.gif") == readFile(dir / "c.gif"))
        << "stopped at frame " << frame;
    expectOnlyPlantedFilesAnd({"w.wav", "t.jsonl", "c.gif", "again.wav", "again.gif"});
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest,
                         ::testing::Values(Signal{"INT", 130}, Signal{"TERM", 143},
                                           Signal{"HUP", 129}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Waiting {
    const char* args;
    std::vector<std::string> made;
};

void PrintTo(const Waiting& w, std::ostream* os) {
    *os << w.args;
}

class WaitingForAReaderTest : public OutputsTest, public ::testing::WithParamInterface<Waiting> {};

// A pipe nobody reads holds its output's open; a signal then, before the
// show's first frame or during the show, is a stop like any other: the
// other outputs hold what ran, and a recording its first frame.
TEST_P(WaitingForAReaderTest, ASignalStopsTheShowAndKeepsTheOtherOutputs) {
    const CommandResult r =
        run(std::string("env --default-signal $S --headless --record-scale 1 --trace t.jsonl ") +
            GetParam().args +
            " & pid=$!; while kill -0 $pid && ! ls .t.jsonl.* >/dev/null 2>&1; do sleep 0.01; "
            "done; sleep 0.3; kill -INT $pid; for i in $(seq 300); do kill -0 $pid || break; "
            "sleep 0.1; done 2>/dev/null; kill -KILL $pid 2>/dev/null; wait $pid");
    EXPECT_EQ(r.code, 130) << r.output;
    EXPECT_NE(r.output.find("sarvok: stopped by signal"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Interrupted"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("nothing was recorded"), std::string::npos) << r.output;
    const std::string trace = readFile(dir / "t.jsonl");
    EXPECT_NE(trace.find("\"event\":\"stopped\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("\"event\":\"exit\",\"code\":130}\n"), std::string::npos) << trace;
    std::vector<std::string> made = GetParam().made;
    made.push_back("t.jsonl");
    for (const std::string& name : made)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    if (fs::exists(dir / "r.mkv")) {
        const CommandResult frames =
            run("ffprobe -v error -count_frames -select_streams v -show_entries "
                "stream=nb_read_frames -of csv=p=0 r.mkv");
        EXPECT_EQ(frames.output, "1\n") << "the first frame";
    }
    expectOnlyPlantedFilesAnd(made);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitingForAReaderTest,
                         ::testing::Values(Waiting{"--record r.mkv --wav pipe", {"r.mkv"}},
                                           Waiting{"--wav w.wav --record pipe", {"w.wav"}},
                                           Waiting{"--wav w.wav --screenshot 5:pipe", {"w.wav"}}));

TEST_F(OutputsTest, ASecondSignalEndsAtOnceLeavingNoTemporaryFile) {
    const CommandResult r =
        run("env --default-signal $S --headless --wav w.wav --trace t.jsonl & pid=$!; "
            "while kill -0 $pid && [ $(cat .w.wav.* 2>&1 | wc -c) -lt 200000 ]; "
            "do sleep 0.01; done; "
            "kill -INT $pid; kill -INT $pid; wait $pid");
    EXPECT_EQ(r.code, 130) << r.output;
    // Either the first stop already finished the outputs or they are gone.
    expectOnlyPlantedFilesAnd({"w.wav", "t.jsonl"});
}

// A crash (a signal that is sent stands in for one) ends the program, yet
// leaves no temporary file behind.
TEST_F(OutputsTest, ACrashLeavesNoTemporaryFile) {
    const CommandResult r =
        run("$S --headless --wav w.wav --trace t.jsonl & pid=$!; "
            "while kill -0 $pid && [ $(cat .w.wav.* 2>&1 | wc -c) -lt 200000 ]; "
            "do sleep 0.01; done; kill -SEGV $pid; wait $pid");
    EXPECT_NE(r.code, 0) << r.output;
    expectOnlyPlantedFilesAnd({});
}

// Whoever started the program may have told it to ignore a stop signal:
// nohup, a script's background job (SIGINT), env. It stays ignored, and the
// show runs to its end with its outputs.
TEST_F(OutputsTest, StopSignalsIgnoredAtTheStartStayIgnored) {
    const CommandResult r =
        run("signal_half_way() { while kill -0 $1 && [ $(cat .$2.wav.* 2>&1 | wc -c) -lt 200000 ]; "
            "do sleep 0.01; done; kill -$3 $1 || echo $2 ended before the signal; "
            "wait $1; echo $2 $?; }; "
            "nohup $S --headless --wav hup.wav --trace hup.jsonl >scratch.hup 2>&1 & "
            "signal_half_way $! hup HUP; "
            "$S --headless --wav int.wav --trace int.jsonl >scratch.int 2>&1 & "
            "signal_half_way $! int INT; "
            "env --ignore-signal=TERM $S --headless --wav term.wav --trace term.jsonl "
            ">scratch.term 2>&1 & signal_half_way $! term TERM");
    EXPECT_EQ(r.output, "hup 0\nint 0\nterm 0\n");
    for (const char* name : {"hup", "int", "term"}) {
        const std::string trace = readFile(dir / (std::string(name) + ".jsonl"));
        const std::string end = "{\"frame\":15741,\"event\":\"exit\",\"code\":0}\n";
        EXPECT_TRUE(trace.size() > end.size() && trace.substr(trace.size() - end.size()) == end)
            << name << ": " << readFile(dir / (std::string("scratch.") + name));
        EXPECT_EQ(fs::file_size(dir / (std::string(name) + ".wav")),
                  fs::file_size(dir / "hup.wav"));
    }
    expectOnlyPlantedFilesAnd(
        {"hup.wav", "hup.jsonl", "int.wav", "int.jsonl", "term.wav", "term.jsonl"});
}

} // namespace
