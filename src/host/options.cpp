/*
 * Parses the command line into Options and supplies the usage and help texts. parseOptions walks
 * argv once, giving each argument a branch that reads and checks its value, and returns the first
 * error it meets in a ParseResult without options. After the loop it checks what depends on
 * several options together: the codec against the recording path, the start against the stop,
 * screenshots against the start, and no file named by two outputs. It also picks the default
 * record scale for clips. Help and version are only flags here; the caller acts on them.
 */
#include "host/options.h"

#include <set>
#include <sys/stat.h>

#include "capture/captions_writer.h"
#include "capture/output_file.h"
#include "capture/video_codec.h"
#include "capture/video_path.h"
#include "capture/video_recorder.h"

namespace host {

namespace {

// Decimal, or hexadecimal after "0x"; nothing else (no sign, space or octal).
bool parseNumber(const std::string& text, uint64_t max, uint64_t& out) {
    // The prefix needs at least one digit after it: "0x" alone is read as decimal and fails on
    // 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty()) return false;
    uint64_t v = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        const uint64_t base = hex ? 16 : 10;
        // Checks before multiplying that v × base + digit stays within max. With max 16, "16"
        // passes (1 ≤ (16 − 6) / 10 = 1) but "17" fails (1 > (16 − 7) / 10 = 0). A digit above max
        // itself is refused first, which keeps max − digit from wrapping.
        if (static_cast<uint64_t>(digit) > max || v > (max - static_cast<uint64_t>(digit)) / base)
            return false;
        v = v * base + static_cast<uint64_t>(digit);
    }
    out = v;
    return true;
}

// "N:REST" with N a frame number from 1.
bool splitFrame(const std::string& value, uint64_t& frame, std::string& rest) {
    // Splits at the first colon, so the rest may hold colons: "900:a:b.png" gives frame 900 and
    // "a:b.png".
    const size_t colon = value.find(':');
    if (colon == std::string::npos) return false;
    // Frames count from 1, so 0 is refused.
    if (!parseNumber(value.substr(0, colon), UINT32_MAX, frame) || frame == 0) return false;
    rest = value.substr(colon + 1);
    return true;
}

bool parseKeyByte(const std::string& text, uint8_t& byte) {
    // In scan-code set 1 a release is the press code with bit 7 set: Esc is 0x01, its release
    // 0x81.
    if (text == "esc") {
        byte = 0x01;
        return true;
    }
    if (text == "esc-release") {
        byte = 0x81;
        return true;
    }
    uint64_t v = 0;
    // Any other byte is written as a number from 0 to 255, decimal or 0x hex.
    if (!parseNumber(text, 0xFF, v)) return false;
    byte = static_cast<uint8_t>(v);
    return true;
}

// Standard output, or a device or pipe that exists: a stream, which the
// recorder writes as Matroska whatever its name.
bool isStream(const std::string& path) {
    struct stat st {};
    // A path that does not exist yet is no stream: it must then carry a video or clip extension.
    return path == "-" ||
           (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode));
}

// Options that take one value: a second one would silently win.
bool takesOneValue(const std::string& option) {
    // --screenshot and --key are not listed because they may repeat.
    for (const char* name : {"--trace", "--wav", "--record", "--record-scale", "--record-codec",
                             "--stop-after", "--start-at", "--captions", "--gus-port", "--scale"})
        if (option == name) return true;
    return false;
}

} // namespace

const char* usageLine() {
    return "usage: sarvok [OPTION]...   (sarvok --help lists every option)\n";
}

const char* helpText() {
    return "usage: sarvok [OPTION]...\n"
           "Plays the show in a window with sound; without a display it records the show\n"
           "to sarvok.mp4 instead (or the next free name).\n"
           "\n"
           "  --headless              no window and no pacing: run as fast as the machine can\n"
           "                            sarvok --headless --wav show.wav\n"
           "  --record FILE           picture and sound to FILE: .mp4 (H.264 + AAC) to share,\n"
           "                          .mkv (ZMBV + FLAC) lossless; works with a window too.\n"
           "                          onto a pipe, a device or - (standard output) always\n"
           "                          .mkv, as an MP4 is completed by going back in the file\n"
           "                            sarvok --headless --record show.mp4\n"
           "                          or a looping clip without sound: .webp (lossless) or\n"
           "                          .gif (every other frame)\n"
           "                            sarvok --headless --record clip.webp --stop-after 300\n"
           "  --record-scale K        enlarge each pixel to K x K in the recording, 1..8\n"
           "                          (default 4: 1280 x 816; 2 for .webp and .gif)\n"
           "                            sarvok --headless --record show.mkv --record-scale 2\n"
           "  --record-codec NAME     the recording's video codec: for .mkv zmbv (lossless,\n"
           "                          small; the default) or ffv1 (lossless, for archives\n"
           "                          that ask for it); for .mp4 h264 (the default)\n"
           "                            sarvok --headless --record show.mkv --record-codec ffv1\n"
           "  --screenshot N:FILE     frame N as an indexed PNG (320 x 204); may repeat\n"
           "                            sarvok --headless --screenshot 900:title.png\n"
           "  --wav FILE              the sound card's output, 44,100 Hz stereo 16-bit\n"
           "                            sarvok --headless --wav show.wav\n"
           "  --captions FILE         the show's text with its times: FILE.vtt (WebVTT) or\n"
           "                          FILE.srt (SubRip)\n"
           "                            sarvok --headless --captions show.vtt\n"
           "  --no-captions           a .mp4 or .mkv recording carries the show's text as a\n"
           "                          subtitle track (not onto a pipe or a device); this\n"
           "                          leaves it out\n"
           "                            sarvok --headless --record show.mp4 --no-captions\n"
           "  --stop-after N          end the show after frame N, through its shutdown\n"
           "                            sarvok --headless --record intro.mp4 --stop-after 600\n"
           "  --start-at N            outputs (window, sound, files) begin at frame N; the\n"
           "                          frames before it run silently, keys included\n"
           "                            sarvok --headless --start-at 2000 --wav clip.wav\n"
           "  --key N:BYTE            a set-1 scan-code byte (0..0xFF, esc, esc-release) at\n"
           "                          the start of frame N; may repeat\n"
           "                            sarvok --headless --key 100:esc --key 101:esc-release\n"
           "  --trace FILE            the show's events, one JSON object per line\n"
           "                            sarvok --headless --trace show.jsonl\n"
           "  --no-sound              run without the sound card (the show says so)\n"
           "                            sarvok --no-sound\n"
           "  --scale K               open the window at K times the show's size, 1..16\n"
           "                          (default: the largest that fits 3/4 of the screen)\n"
           "                            sarvok --scale 2\n"
           "  --fullscreen            start the window in fullscreen\n"
           "                            sarvok --fullscreen\n"
           "  --gus-port P            the card's base port, 0x200 .. 0x280 (default 0x220)\n"
           "                            sarvok --gus-port 0x240\n"
           "  --version               the version, and the libraries it was built with\n"
           "  -h, --help              this text\n"
           "\n"
           "Keys in the window: Esc ends the current scene (heard from the title on,\n"
           "about 15 s in); Space pauses and resumes; Right / Left step one frame when\n"
           "paused; Up / Down jump 10 s, PgUp / PgDn 60 s; Home goes to the start; M\n"
           "mutes, + / - set the volume; F11 or Alt+Enter toggles fullscreen; F12 saves\n"
           "the current frame as a PNG. The seek bar at the bottom appears when the mouse\n"
           "moves; click or drag on it to seek. While files are written, seeking and\n"
           "stepping are off. Ctrl-C ends the show and finishes the files being written.\n"
           "Exit codes: 0 when the show ends, 2 for a bad command line, 1 for a failure.\n";
}

const char* programVersion() {
    return SARVOK_VERSION;
}

ParseResult parseOptions(int argc, const char* const* argv) {
    Options o;
    bool scaleGiven = false;
    // Every error returns at once, so only the first problem is reported.
    auto bad = [](const std::string& message) { return ParseResult{std::nullopt, message}; };
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A second occurrence is refused before its value is read; values never reach this check,
        // since needValue moves i past them.
        if (takesOneValue(arg) && !given.insert(arg).second)
            return bad(arg + " is given twice; it takes one value");
        // Takes the next argument as the value whatever it looks like: "--trace --wav" makes
        // "--wav" the trace path.
        auto needValue = [&](std::string& value) {
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        std::string value;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--no-captions") {
            o.noCaptions = true;
        } else if (arg == "--no-sound") {
            o.noSound = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--scale") {
            uint64_t k = 0;
            // parseNumber's max of 16 bounds K from above; 0 is refused on its own.
            if (!needValue(value) || !parseNumber(value, 16, k) || k == 0)
                return bad("--scale expects a whole number K from 1 to 16");
            o.windowScale = static_cast<uint32_t>(k);
        } else if (arg == "-h" || arg == "--help") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--screenshot") {
            ScreenshotRequest s;
            // "900:" is refused, as the path after the colon is empty.
            if (!needValue(value) || !splitFrame(value, s.frame, s.path) || s.path.empty())
                return bad("--screenshot expects N:FILE.png with a frame number N from 1");
            o.screenshots.push_back(s);
        } else if (arg == "--key") {
            KeyRequest k;
            std::string byteText;
            // "100:esc", "100:0x39" and "100:57" are all accepted; the last two give the same
            // byte.
            if (!needValue(value) || !splitFrame(value, k.frame, byteText) ||
                !parseKeyByte(byteText, k.byte))
                return bad("--key expects N:BYTE with a frame number N from 1 and a scan-code "
                           "byte 0..0xFF, esc or esc-release");
            o.keys.push_back(k);
        } else if (arg == "--stop-after") {
            uint64_t n = 0;
            if (!needValue(value) || !parseNumber(value, UINT32_MAX, n) || n == 0)
                return bad("--stop-after expects a frame number N from 1");
            o.stopAfter = n;
        } else if (arg == "--start-at") {
            // Parsed straight into o.startAt; after a failure the options are thrown away anyway.
            if (!needValue(value) || !parseNumber(value, UINT32_MAX, o.startAt) || o.startAt == 0)
                return bad("--start-at expects a frame number N from 1");
        } else if (arg == "--trace") {
            if (!needValue(value) || value.empty()) return bad("--trace expects FILE");
            o.tracePath = value;
        } else if (arg == "--wav") {
            if (!needValue(value) || value.empty()) return bad("--wav expects FILE");
            o.wavPath = value;
        } else if (arg == "--captions") {
            // The caption format comes from the file's extension; any other ending is refused.
            if (!needValue(value) || captionFormatOf(value) == CaptionFormat::None)
                return bad("--captions expects FILE.vtt or FILE.srt");
            o.captionsPath = value;
        } else if (arg == "--record") {
            // A path is accepted for its video or clip extension, or because it already exists as
            // a stream.
            if (!needValue(value) ||
                (!isVideoPath(value) && !isClipPath(value) && !isStream(value)))
                return bad("--record expects FILE.mp4, FILE.mkv, FILE.webp or FILE.gif (or -, a "
                           "pipe or a device, written as .mkv)");
            o.recordPath = value;
        } else if (arg == "--record-scale") {
            uint64_t k = 0;
            if (!needValue(value) || !parseNumber(value, 8, k) || k == 0)
                return bad("--record-scale expects a whole number K from 1 to 8");
            o.recordScale = static_cast<uint32_t>(k);
            // Remembered so that the clips' default scale of 2 does not override a scale that was
            // asked for.
            scaleGiven = true;
        } else if (arg == "--record-codec") {
            // findVideoCodec gives null for an unknown name; the message lists the known ones.
            if (!needValue(value) || !findVideoCodec(value))
                return bad("--record-codec expects " + videoCodecNames());
            o.recordCodec = value;
        } else if (arg == "--gus-port") {
            uint64_t port = 0;
            // Multiples of 0x10 from 0x200 to 0x280, nine ports in all: 0x245 fails on its low
            // digit, 0x290 on the range.
            if (!needValue(value) || !parseNumber(value, 0xFFFF, port) || port < 0x200 ||
                port > 0x280 || (port & 0xF) != 0)
                return bad("--gus-port expects one of 0x200, 0x210, ... 0x280");
            o.gusPort = static_cast<uint16_t>(port);
        } else {
            return bad(arg.empty() ? "an empty argument (\"\") is not an option"
                                   : "unknown option " + arg);
        }
    }
    // Checked after the loop, so the options may come in any order.
    if (!o.recordCodec.empty()) {
        if (o.recordPath.empty())
            return bad("--record-codec is for a recording; add --record FILE");
        if (isClipPath(o.recordPath))
            return bad("--record-codec is for .mp4 and .mkv; a clip's format is its extension");
        const VideoCodec& codec = *findVideoCodec(o.recordCodec);
        // A recording is Matroska when its path is the lossless video kind or no video path at
        // all, which after the clip check leaves a stream; the codec's own flag must agree.
        const bool matroska = isLosslessVideoPath(o.recordPath) || !isVideoPath(o.recordPath);
        if (codec.matroska != matroska)
            return bad("--record-codec " + o.recordCodec + " goes into " +
                       (codec.matroska ? "a .mkv file" : "an .mp4 file") + ", not " + o.recordPath);
    }
    // Equal frames are allowed: --start-at 600 --stop-after 600 gives one frame of output.
    if (o.stopAfter && o.startAt > *o.stopAfter)
        return bad("--start-at " + std::to_string(o.startAt) + " is after --stop-after " +
                   std::to_string(*o.stopAfter) + "; start at or before the stop");
    // A screenshot at startAt itself is allowed; only earlier frames are refused.
    for (const ScreenshotRequest& s : o.screenshots)
        if (s.frame < o.startAt)
            return bad("--screenshot " + std::to_string(s.frame) + " is before --start-at " +
                       std::to_string(o.startAt) + "; the frames before it are not shown");
    if (!scaleGiven && isClipPath(o.recordPath)) o.recordScale = 2; // small enough to share
    // Gathers every output path for sameFileTwice. The pair it returns is equal when one name was
    // given twice and differs when two names lead to one file; an empty first means no clash.
    std::vector<std::string> outputs;
    for (const ScreenshotRequest& s : o.screenshots)
        outputs.push_back(s.path);
    if (!o.tracePath.empty()) outputs.push_back(o.tracePath);
    if (!o.wavPath.empty()) outputs.push_back(o.wavPath);
    if (!o.captionsPath.empty()) outputs.push_back(o.captionsPath);
    if (!o.recordPath.empty()) outputs.push_back(o.recordPath);
    const auto [first, second] = sameFileTwice(outputs);
    if (!first.empty())
        return bad((first == second ? first + " is" : first + " and " + second + " are one file,") +
                   " named by two outputs; give each its own file");
    // On success the error text is empty.
    return ParseResult{o, ""};
}

} // namespace host
