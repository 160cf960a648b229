/*
 * Carries out the int 21h functions a program uses. AH picks print, open, close, read or seek;
 * each takes its arguments from the registers and reports failure by setting carry and putting a
 * DOS error code in AX. Open files live in a 16-slot table where slot i is handle kFirstHandle + i
 * and a slot whose file is kNotServed is free. The FileSource only answers for names and bytes, so
 * each handle's position is kept here and moved only by seek and read.
 */
#include "pc/dos.h"

#include <cstdint>
#include <cstring>

namespace pc {

namespace {

// A DOS name in the current directory: no drive, no path, no parent.
bool plainFileName(const char* name, size_t length) {
    // Twelve characters fit an 8.3 name such as MUSICDAT.BIN, with its dot.
    if (length == 0 || length > 12) return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

} // namespace

Dos::Dos(LinearMemory& memory, ConsoleSink* console, FileSource* files, TraceSink* trace)
    : memory_(memory), console_(console), source_(files), trace_(trace) {}

void Dos::fail(RealModeCall& regs, uint16_t code) {
    regs.setAx(code);
    regs.setCarry(true);
}

Dos::OpenFile* Dos::openFile(uint16_t handle) {
    if (handle < kFirstHandle || handle >= kFirstHandle + open_.size()) return nullptr;
    OpenFile& f = open_[handle - kFirstHandle];
    return f.file == FileSource::kNotServed ? nullptr : &f;
}

void Dos::interrupt21(RealModeCall& regs) {
    // Carry starts clear, so any function that returns without calling fail reports success.
    regs.setCarry(false);
    switch (regs.ah()) {
    case 0x09:
        print(regs);
        break;
    case 0x3D:
        open(regs);
        break;
    case 0x3E:
        close(regs);
        break;
    case 0x3F:
        read(regs);
        break;
    case 0x42:
        seek(regs);
        break;
    default:
        fail(regs, kInvalidFunction);
        break;
    }
}

void Dos::print(RealModeCall& regs) {
    const uint32_t start = linearOf(regs.ds, regs.dx());
    uint32_t end = start;
    // With no '$' the scan stops at the end of memory and prints everything up to there.
    while (end < LinearMemory::kSize && *memory_.at(end) != '$')
        ++end;
    if (console_) console_->write(reinterpret_cast<const char*>(memory_.at(start)), end - start);
    regs.setAl('$');
}

void Dos::open(RealModeCall& regs) {
    const uint32_t start = linearOf(regs.ds, regs.dx());
    // The buffer holds 15 characters plus the terminator. A name of 13 to 15 characters is copied
    // but refused by plainFileName; with 16 or more, the byte after the copy is not zero and the
    // check below fails.
    char name[16] = {};
    size_t length = 0;
    while (length < sizeof name - 1 && start + length < LinearMemory::kSize &&
           *memory_.at(start + uint32_t(length)) != 0) {
        name[length] = static_cast<char>(*memory_.at(start + uint32_t(length)));
        ++length;
    }
    if (*memory_.at(start + uint32_t(length)) != 0 || !plainFileName(name, length)) {
        fail(regs, kFileNotFound);
        return;
    }
    // The access mode sits in AL's low three bits, and only 0 (read) passes: AL = 1 is refused.
    if ((regs.al() & 7) != 0) { // only reading is offered
        fail(regs, kAccessDenied);
        return;
    }
    // The first free slot is taken, so the number of a closed handle comes back on the next open.
    size_t slot = 0;
    while (slot < open_.size() && open_[slot].file != FileSource::kNotServed)
        ++slot;
    if (slot == open_.size()) {
        fail(regs, kTooManyOpenFiles);
        return;
    }
    const int file = source_ ? source_->open(name) : FileSource::kNotServed;
    if (file == FileSource::kNotServed) {
        traceOpen(name, 0);
        fail(regs, kFileNotFound);
        return;
    }
    open_[slot] = {file, 0};
    const auto handle = static_cast<uint16_t>(kFirstHandle + slot);
    traceOpen(name, handle);
    regs.setAx(handle);
}

void Dos::close(RealModeCall& regs) {
    OpenFile* f = openFile(regs.bx());
    if (!f) {
        fail(regs, kInvalidHandle);
        return;
    }
    *f = OpenFile{};
}

void Dos::seek(RealModeCall& regs) {
    OpenFile* f = openFile(regs.bx());
    if (!f) {
        fail(regs, kInvalidHandle);
        return;
    }
    // CX:DX together form a signed 32-bit offset: CX = 0xFFFF and DX = 0xFFF0 give -16, so with AL
    // = 2 the position becomes 16 bytes before the end.
    const auto offset = static_cast<int32_t>((uint32_t(regs.cx()) << 16) | regs.dx());
    const int64_t origin = regs.al() == 1   ? f->position
                           : regs.al() == 2 ? source_->size(f->file)
                                            : 0;
    const int64_t position = origin + offset;
    // Past the end is allowed (reads there return nothing); before the start is not.
    if (position < 0 || position > INT32_MAX) {
        fail(regs, kInvalidFunction);
        return;
    }
    f->position = static_cast<uint32_t>(position);
    // The new position goes back in DX:AX, with the high word in DX.
    regs.setAx(static_cast<uint16_t>(f->position));
    regs.setDx(static_cast<uint16_t>(f->position >> 16));
}

void Dos::read(RealModeCall& regs) {
    OpenFile* f = openFile(regs.bx());
    if (!f) {
        fail(regs, kInvalidHandle);
        return;
    }
    const uint32_t buffer = linearOf(regs.ds, regs.dx());
    uint32_t count = regs.cx();
    // A request that runs off the end of memory is cut to end there: a buffer at kSize - 100 reads
    // at most 100 bytes.
    if (!memory_.contains(buffer, count)) count = LinearMemory::kSize - buffer;
    const uint32_t got = source_->read(f->file, f->position, memory_.at(buffer), count);
    // The position moves only by the bytes actually read, so a short read at the end of a file
    // leaves it just after them.
    f->position += got;
    regs.setAx(static_cast<uint16_t>(got));
}

void Dos::traceOpen(const char* name, uint16_t handle) {
    if (!trace_) return;
    const TraceField fields[] = {{"name", name}, {"handle", int64_t{handle}}};
    trace_->event("dos_open", fields, 2);
}

} // namespace pc
