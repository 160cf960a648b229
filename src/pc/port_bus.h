#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace pc {

// A device decodes the bytes written to and read from its ports.
class PortDevice {
  public:
    virtual ~PortDevice() = default;
    virtual uint8_t in8(uint16_t port) = 0;
    virtual void out8(uint16_t port, uint8_t value) = 0;
    // A 16-bit access reaches port and port + 1, low byte first, unless the
    // device latches the word itself.
    virtual uint16_t in16(uint16_t port);
    virtual void out16(uint16_t port, uint16_t value);
};

struct PortAccess {
    enum Kind : uint8_t { In, Out };
    Kind kind;
    uint8_t width; // 8 or 16
    uint16_t port;
    uint16_t value;
    bool operator==(const PortAccess&) const = default;
};

// The ISA I/O space (10-bit decode). An unclaimed port reads as 0xFF, an open
// bus line; writes to it are lost.
class PortBus {
  public:
    static constexpr uint16_t kPorts = 0x400;

    PortBus();
    void attach(uint16_t first, uint16_t count, PortDevice* device);
    void detach(uint16_t first, uint16_t count);

    uint8_t in8(uint16_t port);
    void out8(uint16_t port, uint8_t value);
    uint16_t in16(uint16_t port);
    void out16(uint16_t port, uint16_t value);

    // Tests read the port traffic of one operation from here.
    void setLog(std::vector<PortAccess>* log) { log_ = log; }

  private:
    PortDevice* deviceAt(uint16_t port) const;
    void record(PortAccess::Kind kind, uint8_t width, uint16_t port, uint16_t value);

    std::array<PortDevice*, kPorts> devices_{};
    std::vector<PortAccess>* log_ = nullptr;
};

} // namespace pc
