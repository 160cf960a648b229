#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/extender.h"
#include "pc/file_source.h"
#include "pc/gf1.h"
#include "pc/interrupt_controller.h"
#include "pc/interval_timer.h"
#include "pc/irq_line.h"
#include "pc/keyboard_controller.h"
#include "pc/linear_memory.h"
#include "pc/port_bus.h"
#include "pc/sinks.h"
#include "pc/vga.h"
#include "pc/wait_host.h"

namespace pc {

struct MachineConfig {
    std::optional<uint16_t> gusBase; // no card when empty
    FileSource* files = nullptr;     // what DOS can open; nothing when null
    ConsoleSink* console = nullptr;
    AudioSink* audio = nullptr;
    FrameListener* frames = nullptr;
    TraceSink* trace = nullptr;
};

// The stand-in PC. Time passes only while the program spins on a status port;
// then the timer's interrupts are served at their own due times (a real PC
// would hold them until the program lets interrupts in again), so everything
// driven by the timer keeps exact time. The 8259 still holds an IRQ until its
// end-of-interrupt.
class Machine : private IrqLine, private WaitHost {
  public:
    explicit Machine(const MachineConfig& config);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Runs a program's main routine until it exits through the extender.
    template <typename Entry> int run(Entry&& entry) {
        try {
            entry();
        } catch (const ProgramExit& e) {
            return e.code;
        }
        return 0;
    }

    LinearMemory& memory() { return memory_; }
    PortBus& ports() { return ports_; }
    const Clock& clock() const { return clock_; }
    Vga& vga() { return vga_; }
    InterruptController& pic() { return pic_; }
    IntervalTimer& timer() { return timer_; }
    KeyboardController& keyboard() { return keyboard_; }
    Gf1* gf1() { return gf1_.get(); }
    Dos& dos() { return dos_; }
    Bios& bios() { return bios_; }
    Extender& extender() { return extender_; }
    TraceSink* traceSink() const { return trace_; }

    bool interruptFlag() const { return interruptFlag_; }
    void setInterruptFlag(bool enabled);
    // The program's next wait for the display throws StopRequested, once.
    void requestStop() { stopRequested_ = true; }
    // Lets time run to t as a spinning program would (tests use it directly).
    void spinUntil(Time t) override;

  private:
    void raiseIrq(int irq) override;
    void retraceSeen() override;
    void deliverInterrupts();

    Clock clock_;
    LinearMemory memory_;
    PortBus ports_;
    InterruptController pic_;
    IntervalTimer timer_;
    KeyboardController keyboard_;
    Vga vga_;
    std::unique_ptr<Gf1> gf1_;
    Bios bios_;
    Dos dos_;
    Extender extender_;
    FrameListener* frames_;
    TraceSink* trace_;
    bool interruptFlag_ = false;
    bool waiting_ = false;
    bool delivering_ = false;
    bool stopRequested_ = false;
    bool stopDelivered_ = false;
};

} // namespace pc
