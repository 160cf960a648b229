/*
 * Routes port accesses through a table of device pointers indexed by the low ten bits of the port
 * number. Each access is appended to the log whenever a log is set.
 */
#include "pc/port_bus.h"

namespace pc {

uint16_t PortDevice::in16(uint16_t port) {
    const uint8_t low = in8(port);
    // The low byte is read into its own variable first, so port is read before port + 1; inside
    // one expression the order would be unspecified.
    return static_cast<uint16_t>(low | (in8(static_cast<uint16_t>(port + 1)) << 8));
}

void PortDevice::out16(uint16_t port, uint16_t value) {
    out8(port, static_cast<uint8_t>(value));
    out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

PortBus::PortBus() {
    devices_.fill(nullptr);
}

void PortBus::attach(uint16_t first, uint16_t count, PortDevice* device) {
    // The range is counted in 32 bits and cut at the last port: first 0x3FE with count 4 claims
    // only 0x3FE and 0x3FF.
    for (uint32_t p = first; p < uint32_t(first) + count && p < kPorts; ++p)
        devices_[p] = device;
}

void PortBus::detach(uint16_t first, uint16_t count) {
    attach(first, count, nullptr);
}

PortDevice* PortBus::deviceAt(uint16_t port) const {
    // Only ten bits select the device, so port 0x420 reaches whatever holds 0x020, and the device
    // is still handed the full port number.
    return devices_[port & (kPorts - 1)];
}

void PortBus::record(PortAccess::Kind kind, uint8_t width, uint16_t port, uint16_t value) {
    if (log_) log_->push_back({kind, width, port, value});
}

uint8_t PortBus::in8(uint16_t port) {
    PortDevice* d = deviceAt(port);
    const uint8_t v = d ? d->in8(port) : uint8_t{0xFF};
    // Reads are logged after the device answers, so the log holds the value actually returned.
    record(PortAccess::In, 8, port, v);
    return v;
}

void PortBus::out8(uint16_t port, uint8_t value) {
    record(PortAccess::Out, 8, port, value);
    if (PortDevice* d = deviceAt(port)) d->out8(port, value);
}

uint16_t PortBus::in16(uint16_t port) {
    PortDevice* d = deviceAt(port);
    const uint16_t v = d ? d->in16(port) : uint16_t{0xFFFF};
    record(PortAccess::In, 16, port, v);
    return v;
}

void PortBus::out16(uint16_t port, uint16_t value) {
    record(PortAccess::Out, 16, port, value);
    if (PortDevice* d = deviceAt(port)) d->out16(port, value);
}

} // namespace pc
