// The loader's fatal exits, as a debugger's breakpoint on boot_console_write would show them.
#include <gtest/gtest.h>
#include <utility>

#include "tests/boot/unicorn/road.h"

namespace {

using texts = std::vector<std::string>;

class Halt : public testing::Test {
protected:
    // Runs into a branch to itself.
    texts console_until_the_end() {
        const uint32_t console_write = boot.address_of("boot_console_write");
        texts written;
        uint32_t previous = 0;
        core.run_until([&](uint32_t address) {
            if (address == console_write) written.push_back(core.text(core.get(r0)));
            return address == std::exchange(previous, address);
        });
        return written;
    }

    road boot{sample_image{0x400}, road::far_above_the_kernel};
    simulated_core& core = boot.core;
};

TEST_F(Halt, ADamagedPayloadStopsTheBootWithTheCachesStillOn) {
    core.load(boot.address_of("boot_payload") + 100, to_bytes("damage"));
    EXPECT_EQ(console_until_the_end(),
              (texts{"Uncompressing Quarn...", "\n\n", "XZ-compressed data is corrupt",
                     "\n\n -- System halted"}));
    EXPECT_EQ(core.system_registers[cp15::sctlr] & 0x5, 0x5U);
}

TEST_F(Halt, LibfdtsStackProtectorIsReportedBeforeTheFixUp) {
    // Once libfdt has copied the guard to the stack, the two cease to agree.
    const uint32_t guard = boot.address_of("__stack_chk_guard");
    core.run_until(
        [&](uint32_t) { return !core.accesses.empty() && core.accesses.back().address == guard; });
    core.load(guard, to_bytes("oops"));

    EXPECT_EQ(console_until_the_end(),
              (texts{"\n\n", "detected buffer overflow", "\n\n -- System halted"}));
}

TEST_F(Halt, ADivisionByZeroIsReportedBeforeTheFixUp) {
    core.set(r0, 40);
    core.set(r1, 0);
    core.set(sp, road::kernel_address);
    core.set(pc, boot.address_of("__aeabi_uidiv"));
    EXPECT_EQ(console_until_the_end(),
              (texts{"\n\n", "Attempting division by 0!", "\n\n -- System halted"}));
}

} // namespace
