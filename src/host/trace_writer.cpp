/*
 * Writes trace events as JSON lines, one object per event holding its frame, name and fields. Each
 * line is flushed, so the file is complete up to the last event even if the process stops.
 */
#include "host/trace_writer.h"

#include <cinttypes>

namespace host {

namespace {

void writeJsonString(std::FILE* f, const char* s) {
    std::fputc('"', f);
    for (; *s; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (c == '"' || c == '\\')
            std::fprintf(f, "\\%c", c);
        else if (c < 0x20)
            std::fprintf(f, "\\u%04x", c);
        else
            std::fputc(c, f);
    }
    std::fputc('"', f);
}

} // namespace

TraceWriter::~TraceWriter() {
    if (file_) std::fclose(file_);
}

bool TraceWriter::open(const std::string& path, std::string& why) {
    path_ = path;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) why = path + ": cannot write";
    return file_ != nullptr;
}

void TraceWriter::event(uint64_t frame, const char* name, const pc::TraceField* fields,
                        size_t count) {
    if (!file_) return;
    std::fprintf(file_, "{\"frame\":%" PRIu64 ",\"event\":", frame);
    writeJsonString(file_, name);
    for (size_t i = 0; i < count; ++i) {
        std::fputc(',', file_);
        writeJsonString(file_, fields[i].key);
        std::fputc(':', file_);
        // A field with text is written as a string, otherwise as its signed number.
        if (fields[i].text)
            writeJsonString(file_, fields[i].text);
        else
            std::fprintf(file_, "%" PRId64, fields[i].number);
    }
    std::fputs("}\n", file_);
    std::fflush(file_);
}

bool TraceWriter::close(std::string& why) {
    if (!file_) return true;
    // ferror catches write errors from any earlier event, since event ignores each fprintf result.
    const bool ok = std::ferror(file_) == 0 && std::fclose(file_) == 0;
    file_ = nullptr;
    if (!ok) why = path_ + ": writing the trace failed";
    return ok;
}

} // namespace host
