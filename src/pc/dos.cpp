#include "pc/dos.h"

#include <cstring>

namespace pc {

namespace {

// A DOS name in the current directory: no drive, no path, no parent.
bool plainFileName(const char* name, size_t length) {
    if (length == 0 || length > 12) return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

} // namespace

Dos::Dos(LinearMemory& memory, ConsoleSink* console, std::string directory)
    : memory_(memory), console_(console), directory_(std::move(directory)) {
    files_.fill(nullptr);
}

Dos::~Dos() {
    for (std::FILE* f : files_)
        if (f) std::fclose(f);
}

void Dos::fail(RealModeCall& regs, uint16_t code) {
    regs.setAx(code);
    regs.setCarry(true);
}

std::FILE* Dos::file(uint16_t handle) const {
    if (handle < kFirstHandle || handle >= kFirstHandle + files_.size()) return nullptr;
    return files_[handle - kFirstHandle];
}

void Dos::interrupt21(RealModeCall& regs) {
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
    while (end < LinearMemory::kSize && *memory_.at(end) != '$')
        ++end;
    if (console_) console_->write(reinterpret_cast<const char*>(memory_.at(start)), end - start);
    regs.setAl('$');
}

void Dos::open(RealModeCall& regs) {
    const uint32_t start = linearOf(regs.ds, regs.dx());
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
    if ((regs.al() & 7) != 0) { // only reading is offered
        fail(regs, kAccessDenied);
        return;
    }
    size_t slot = 0;
    while (slot < files_.size() && files_[slot])
        ++slot;
    if (slot == files_.size()) {
        fail(regs, kTooManyOpenFiles);
        return;
    }
    const std::string path = directory_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        fail(regs, kFileNotFound);
        return;
    }
    files_[slot] = f;
    regs.setAx(static_cast<uint16_t>(kFirstHandle + slot));
}

void Dos::close(RealModeCall& regs) {
    std::FILE* f = file(regs.bx());
    if (!f) {
        fail(regs, kInvalidHandle);
        return;
    }
    std::fclose(f);
    files_[regs.bx() - kFirstHandle] = nullptr;
}

void Dos::seek(RealModeCall& regs) {
    std::FILE* f = file(regs.bx());
    if (!f) {
        fail(regs, kInvalidHandle);
        return;
    }
    const int32_t offset = static_cast<int32_t>((uint32_t(regs.cx()) << 16) | regs.dx());
    const int origin = regs.al() == 1 ? SEEK_CUR : regs.al() == 2 ? SEEK_END : SEEK_SET;
    if (std::fseek(f, offset, origin) != 0) {
        fail(regs, kInvalidFunction);
        return;
    }
    const long position = std::ftell(f);
    regs.setAx(static_cast<uint16_t>(position));
    regs.setDx(static_cast<uint16_t>(position >> 16));
}

void Dos::read(RealModeCall& regs) {
    std::FILE* f = file(regs.bx());
    if (!f) {
        fail(regs, kInvalidHandle);
        return;
    }
    const uint32_t buffer = linearOf(regs.ds, regs.dx());
    uint32_t count = regs.cx();
    if (!memory_.contains(buffer, count)) count = LinearMemory::kSize - buffer;
    const size_t got = std::fread(memory_.at(buffer), 1, count, f);
    regs.setAx(static_cast<uint16_t>(got));
}

} // namespace pc
