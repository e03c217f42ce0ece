// The loader's fatal exits, as a debugger's breakpoint on boot_console_write would show them.
#include <gtest/gtest.h>
#include <utility>

#include "tests/boot/unicorn/road.h"

namespace {

using texts = std::vector<std::string>;

// Runs into a branch to itself.
texts console_until_the_end(road& boot) {
    const uint32_t console_write = boot.address_of("boot_console_write");
    texts written;
    // Seeing the same address twice in a row means that an instruction branched to itself. The
    // exchange compares with the last address and stores the new one in a single step.
    uint32_t previous = 0;
    boot.core.run_until([&](uint32_t address) {
        if (address == console_write) written.push_back(boot.core.text(boot.core.get(r0)));
        return address == std::exchange(previous, address);
    });
    return written;
}

// A kernel of 1 KiB ends at 0x80208400, well below the image at 0x80300000. That matters because
// console_until_the_end looks up its breakpoint once and does not follow a relocation.
class Halt : public testing::Test {
protected:
    road boot{sample_image{0x400}, road::far_above_the_kernel};
    simulated_core& core = boot.core;
};

TEST_F(Halt, ADamagedPayloadStopsTheBootWithTheCachesStillOn) {
    core.load(boot.address_of("boot_payload") + 100, to_bytes("damage"));
    EXPECT_EQ(console_until_the_end(boot),
              (texts{"Uncompressing Quarn...", "\n\n", "XZ-compressed data is corrupt",
                     "\n\n -- System halted"}));
    // Both bits are still set, so the halt does not pass through boot_disable_caches.
    EXPECT_EQ(core.system_registers[cp15::sctlr] & 0x5, 0x5U);
}

TEST_F(Halt, ASizeThatLeadsBeyond4GibStopsTheBootBeforeTheDecoder) {
    const texts refused{"\n\n", "Kernel does not fit below 4 GiB", "\n\n -- System halted"};
    constexpr uint32_t up_to_4_gib = 0 - road::kernel_address;
    constexpr uint32_t below_the_kernel = road::memory_start;
    // up_to_4_gib is 0x7fdf8000. A kernel of that size ends exactly at 4 GiB and is accepted if
    // the image lies below it, while one byte more is refused. A size of 0x80000400 would make a
    // 32-bit end address wrap to 0x00208400, which looks harmless, so the carry has to be noticed.
    const struct {
        uint32_t load_address, size;
        bool fits;
    } cases[] = {
        {road::far_above_the_kernel, 0xffffffff, false},
        {road::far_above_the_kernel, 0x80000400, false},
        {below_the_kernel, up_to_4_gib + 1, false},
        {below_the_kernel, up_to_4_gib, true},
        // The kernel would fit, but not the image behind it.
        {road::far_above_the_kernel, up_to_4_gib, false},
        {road::far_above_the_kernel, up_to_4_gib - 0x18000, false},
    };
    for (const auto& [load_address, size, fits] : cases) {
        SCOPED_TRACE(hex(size));
        road damaged{boot.image, load_address};
        // Just the size word changes; the payload still unpacks to 0x400 bytes. `fits` therefore
        // says that this refusal did not appear, not that the boot succeeded.
        damaged.core.load(load_address + boot.image.layout.size_word, le32(size));
        EXPECT_EQ(console_until_the_end(damaged) != refused, fits);
    }
}

TEST_F(Halt, LibfdtsStackProtectorIsReportedBeforeTheFixUp) {
    // Once libfdt has copied the guard to the stack, the two cease to agree.
    const uint32_t guard = boot.address_of("__stack_chk_guard");
    // Stops once the latest access is to the guard. The test for an empty list is needed because
    // back() on an empty vector is undefined.
    core.run_until(
        [&](uint32_t) { return !core.accesses.empty() && core.accesses.back().address == guard; });
    core.load(guard, to_bytes("oops"));

    EXPECT_EQ(console_until_the_end(boot),
              (texts{"\n\n", "detected buffer overflow", "\n\n -- System halted"}));
}

TEST_F(Halt, ADivisionByZeroIsReportedBeforeTheFixUp) {
    core.set(r0, 40);
    core.set(r1, 0);
    // The division is entered directly, before any loader code has set up a stack, so sp is
    // pointed at RAM here. The stack grows down from the kernel's address.
    core.set(sp, road::kernel_address);
    core.set(pc, boot.address_of("__aeabi_uidiv"));
    EXPECT_EQ(console_until_the_end(boot),
              (texts{"\n\n", "Attempting division by 0!", "\n\n -- System halted"}));
}

} // namespace
