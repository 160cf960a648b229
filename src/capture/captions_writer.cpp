/*
 * Writes subtitle cues as text through an OutputFile, numbering them from 1 and timing them from
 * frame counts with millisecondsAt. open writes the WebVTT header; each cue adds its number, start
 * and end times and its lines, and is flushed when the file streams through. Once the file has
 * failed, further cues are skipped.
 */
#include "capture/captions_writer.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace host {

CaptionFormat captionFormatOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    // No dot, a leading dot, or a dot right after a slash (as in dir/.vtt) means no extension.
    if (dot == std::string::npos || dot == 0 || path[dot - 1] == '/') return CaptionFormat::None;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "vtt") return CaptionFormat::WebVtt;
    if (extension == "srt") return CaptionFormat::SubRip;
    return CaptionFormat::None;
}

bool CaptionsWriter::open() {
    if (!file_.open()) return false;
    if (format_ == CaptionFormat::WebVtt) writeRaw("WEBVTT\n");
    return !file_.failed();
}

void CaptionsWriter::cue(const runner::CaptionCue& cue, FrameRate rate) {
    if (file_.failed()) return;
    char number[32];
    // written_ is raised first, so the first cue is numbered 1; the leading newline makes the
    // blank line between cues.
    std::snprintf(number, sizeof number, "\n%" PRIu64 "\n", ++written_);
    // SubRip's first cue starts the file; WebVTT's follows a blank line.
    writeRaw(format_ == CaptionFormat::SubRip && written_ == 1 ? number + 1 : number);
    // A cue starts where frame firstFrame - 1 ends; for example, firstFrame 1 gives 0 ms.
    writeTime(millisecondsAt(cue.firstFrame - 1, rate));
    writeRaw(" --> ");
    writeTime(millisecondsAt(cue.lastFrame, rate));
    file_.put('\n');
    for (size_t i = 0; i < cue.lineCount; ++i) {
        writeText(cue.lines[i]);
        file_.put('\n');
    }
    if (file_.streamsThrough()) file_.flush();
}

void CaptionsWriter::writeTime(uint64_t milliseconds) {
    char time[32];
    // For example, 3723004 ms is 01:02:03.004 in WebVTT and 01:02:03,004 in SubRip; hours above 99
    // simply take more digits.
    std::snprintf(time, sizeof time, "%02" PRIu64 ":%02" PRIu64 ":%02" PRIu64 "%c%03" PRIu64,
                  milliseconds / 3600000, milliseconds / 60000 % 60, milliseconds / 1000 % 60,
                  format_ == CaptionFormat::SubRip ? ',' : '.', milliseconds % 1000);
    writeRaw(time);
}

void CaptionsWriter::writeRaw(const char* text) {
    file_.write(text, std::strlen(text));
}

// WebVTT reads '&', '<' and '>' as markup; SubRip has no escapes.
void CaptionsWriter::writeText(const char* text) {
    for (const char* c = text; *c; ++c) {
        const char* escaped = nullptr;
        if (format_ == CaptionFormat::WebVtt) {
            if (*c == '&') escaped = "&amp;";
            if (*c == '<') escaped = "&lt;";
            if (*c == '>') escaped = "&gt;";
        }
        if (escaped)
            writeRaw(escaped);
        else
            file_.put(*c);
    }
}

} // namespace host
