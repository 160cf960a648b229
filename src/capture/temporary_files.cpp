/*
 * Keeps a table of the temporary file paths in use so the stop signal handler can unlink them.
 * reserveTemporaryFiles sizes it in advance, add and drop claim or clear slots with
 * compare-exchange, and removeTemporaryFilesNow unlinks every path still held.
 */
#include "capture/temporary_files.h"

#include <atomic>
#include <memory>
#include <unistd.h>

namespace host {

namespace {

// Lock-free pointers: the signal handler may read them at any moment.
std::unique_ptr<std::atomic<const char*>[]> slots;
size_t slotCount = 0;

} // namespace

void reserveTemporaryFiles(size_t count) {
    // The table only grows.
    if (count <= slotCount) return;
    auto grown = std::make_unique<std::atomic<const char*>[]>(count);
    for (size_t i = 0; i < count; ++i)
        grown[i].store(i < slotCount ? slots[i].load() : nullptr);
    slots = std::move(grown);
    slotCount = count;
}

void addTemporaryFile(const char* path) {
    for (size_t i = 0; i < slotCount; ++i) {
        const char* empty = nullptr;
        // When no slot is empty the path is not recorded.
        if (slots[i].compare_exchange_strong(empty, path)) return;
    }
}

void dropTemporaryFile(const char* path) {
    for (size_t i = 0; i < slotCount; ++i) {
        // Slots are matched by pointer, not by the text it points to.
        const char* held = path;
        if (slots[i].compare_exchange_strong(held, nullptr)) return;
    }
}

void removeTemporaryFilesNow() {
    for (size_t i = 0; i < slotCount; ++i)
        if (const char* path = slots[i].load()) unlink(path);
}

} // namespace host
