#include "runner/show_executable.h"

#include <algorithm>
#include <cstring>

namespace runner {

namespace {

// "MZ", bytes in the last page (119), pages (767); the rest of the header is zeros.
constexpr uint8_t kHeader[] = {'M', 'Z', 119, 0, 0xFF, 0x02};
static_assert(766 * 512 + 119 == ShowExecutable::kLoadImageSize);

// DOS names are case-blind.
bool sameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(*a) != lower(*b)) return false;
    }
    return *a == *b;
}

} // namespace

int ShowExecutable::open(const char* name) {
    return sameName(name, kName) ? 0 : kNotServed;
}

uint32_t ShowExecutable::size(int /*file*/) const {
    return kLoadImageSize + static_cast<uint32_t>(pictureBlock_.size());
}

uint32_t ShowExecutable::read(int file, uint32_t offset, uint8_t* out, uint32_t count) const {
    const uint32_t end = size(file);
    if (offset >= end) return 0;
    count = std::min(count, end - offset);
    for (uint32_t i = 0; i < count;) {
        const uint32_t at = offset + i;
        if (at >= kLoadImageSize) { // the rest lies in the picture block
            std::memcpy(out + i, pictureBlock_.data() + (at - kLoadImageSize), count - i);
            break;
        }
        out[i] = at < sizeof kHeader ? kHeader[at] : 0;
        ++i;
    }
    return count;
}

} // namespace runner
