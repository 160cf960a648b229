#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "show/program.h"
#include "support/show_rig.h"

namespace testing_support {

// The whole show on the shared rig, without a card unless asked: feeds key
// bytes at given frames, stops after a frame when asked, records the trace.
class ShowHarness : public ShowRig {
  public:
    explicit ShowHarness(std::multimap<uint64_t, uint8_t> keys, uint64_t stopAfter = 0,
                         std::optional<uint16_t> gusBase = std::nullopt,
                         pc::FileSource* files = nullptr)
        : ShowRig(RigConfig{gusBase, std::move(keys), stopAfter, files, false}) {
        program = std::make_unique<show::Program>(
            services::ExtenderServices{machine->extender(), machine->ports(), machine->memory()});
    }

    int run() {
        return machine->run([this] { program->main(); });
    }

    std::unique_ptr<show::Program> program;
};

} // namespace testing_support
