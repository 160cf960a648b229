/*
 * Writes each trace event as one JSON line to an OutputFile: the frame, the name, then each
 * field's quoted key with a quoted text or, when text is null, a signed integer.
 */
#include "capture/trace_writer.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace host {

void TraceWriter::writeText(const char* s) {
    file_.write(s, std::strlen(s));
}

void TraceWriter::writeJsonString(const char* s) {
    file_.put('"');
    for (; *s; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (c == '"' || c == '\\') {
            file_.put('\\');
            file_.put(static_cast<char>(c));
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            writeText(escaped);
        } else {
            file_.put(static_cast<char>(c));
        }
    }
    file_.put('"');
}

void TraceWriter::event(uint64_t frame, const char* name, const pc::TraceField* fields,
                        size_t count) {
    // After a failed write, later events are dropped.
    if (file_.failed()) return;
    char number[32];
    std::snprintf(number, sizeof number, "{\"frame\":%" PRIu64 ",\"event\":", frame);
    writeText(number);
    writeJsonString(name);
    for (size_t i = 0; i < count; ++i) {
        file_.put(',');
        writeJsonString(fields[i].key);
        file_.put(':');
        if (fields[i].text) {
            writeJsonString(fields[i].text);
        } else {
            std::snprintf(number, sizeof number, "%" PRId64, fields[i].number);
            writeText(number);
        }
    }
    writeText("}\n");
    // A pipe or device is flushed at each line; a file waits for its buffer.
    if (file_.streamsThrough()) file_.flush();
}

} // namespace host
