#pragma once
#include "pc/clock.h"
#include "pc/port_bus.h"
#include "pc/sinks.h"

namespace pc {

// The Gravis Ultrasound's GF1 synthesiser at its base port.
class Gf1 : public PortDevice {
  public:
    Gf1(const Clock& clock, uint16_t basePort, AudioSink* sink);

    uint16_t basePort() const { return base_; }
    void attach(PortBus& bus);
    // Renders the output up to time t and hands it to the sink.
    void renderUpTo(Time t);

    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;

  private:
    const Clock& clock_;
    uint16_t base_;
    AudioSink* sink_;
};

} // namespace pc
