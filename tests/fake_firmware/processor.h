// The registers that the stub reads, in place of the assembly that reads them on the target.
#pragma once

#include <cstdint>

#include "tests/fake_firmware/wiring.h"

namespace fake {

// A Cortex-A15 in SVC mode, with the MMU on.
struct processor : single<processor> {
    processor() = default;

    uint32_t cpsr = 0x600001d3;
    uint32_t sctlr = 0x00c5187d;
    uint32_t hsctlr = 0x30c50878;
    uint32_t id_mmfr0 = 0x10201105;
};

} // namespace fake
