#pragma once

namespace pc {

// What a device pulls to ask for an interrupt.
class IrqLine {
  public:
    virtual ~IrqLine() = default;
    virtual void raiseIrq(int irq) = 0;
};

} // namespace pc
