// From the UEFI stub's last call to the kernel, in each state that a firmware can leave.
#include <gtest/gtest.h>

#include "tests/boot/unicorn/road.h"

namespace {

using enum step;

// Both ends lie just inside a cache line.
constexpr uint32_t tree_address = road::tree_address + 0x38;
// 0x38 + 0x1009 = 0x1041, which is one byte into a 64-byte line. A cleaning loop that rounds its
// end wrongly would miss that byte.
constexpr uint32_t tree_size = 0x1009;

constexpr uint32_t irq_masked = 0x80;
constexpr uint32_t mmu = 1 << 0;
constexpr uint32_t data_cache = 1 << 2;
constexpr uint32_t cp15_barriers = 1 << 5;
constexpr uint32_t instruction_cache = 1 << 12;
constexpr uint32_t thumb_exceptions = 1 << 30;

// Starts at the handover instead of the image's entry point. A test first sets the control
// registers, then uses call_from, then finishes the boot and compares the steps passed.
class UefiHandover : public testing::Test {
protected:
    void call_from(uint32_t mode) {
        core.set_cpsr(mode | irq_masked);
        core.set(r0, road::kernel_address);
        core.set(r1, tree_address);
        core.set(r2, tree_size);
        core.set(pc, boot.address_of("boot_uefi_handover"));
        // Set before the run, so that the checks at the kernel's entry expect the handover's tree
        // and the caller's mode.
        boot.expected = {.r1 = 0xffffffff, .r2 = tree_address, .mode = mode};

        boot.run_to("boot_fix_got");
        // The firmware's stack must have been left behind by now.
        EXPECT_EQ(core.get(sp), boot.image_address() + boot.image.layout.stack_top);
    }

    // The firmware has loaded the image, and the stub has written the tree, through the cache.
    void turn_caches_on(cp15::name control) {
        core.system_registers[control] |= mmu | data_cache | instruction_cache;
        // Until the handover cleans them, both ranges count as held in the cache, so
        // expect_road_and_tree_in_memory can pass only through the loader's own work.
        core.cache.hold_back(boot.image_address(), boot.image.file.size());
        core.cache.hold_back(tree_address, tree_size);
    }

    void expect_road_and_tree_in_memory() {
        // Covers the code from the GOT fix-up up to the handover routine.
        const uint32_t fix_up = boot.address_of("boot_fix_got");
        EXPECT_TRUE(
            core.cache.is_in_memory(fix_up, boot.address_of("boot_uefi_handover") - fix_up));
        EXPECT_TRUE(core.cache.is_in_memory(tree_address, tree_size));
    }

    // Neither road relocates. Under the firmware's MMU there is no enable either, since its page
    // table stays in use.
    const steps under_firmwares_mmu = {sync, sync, fix_got, decompress, sync, sync, disable};
    const steps under_own_mmu = {sync, sync, fix_got, enable, decompress, sync, sync, disable};

    road boot{sample_image{0x401}, road::far_above_the_kernel};
    // Members are initialized in order of declaration, so this reference must come after `boot`.
    simulated_core& core = boot.core;
};

TEST_F(UefiHandover, KeepsTheFirmwaresCachesInSvcMode) {
    turn_caches_on(cp15::sctlr);
    call_from(svc_mode);
    expect_road_and_tree_in_memory();

    boot.finish();
    EXPECT_EQ(boot.passed, under_firmwares_mmu);
    // The caller masked IRQ alone, and the mask bits must reach the kernel unchanged.
    EXPECT_EQ(core.cpsr() & 0x1ff, svc_mode | irq_masked);
}

// The cache's enable bit counts for nothing while the MMU is off.
TEST_F(UefiHandover, TurnsItsOwnCachesOnInSvcMode) {
    core.system_registers[cp15::sctlr] |= data_cache;
    call_from(svc_mode);
    boot.finish();
    EXPECT_EQ(boot.passed, under_own_mmu);
    EXPECT_EQ(core.system_registers[cp15::ttbr0], road::page_table);
    EXPECT_EQ(core.cpsr() & 0x1ff, svc_mode | irq_masked);
}

TEST_F(UefiHandover, StaysInHypModeUnderTheFirmwaresCaches) {
    turn_caches_on(cp15::hsctlr);
    // The saved value includes the flag just set, and is the base for the comparison at the end:
    // barriers switched on, and Thumb exceptions, MMU and data cache off. The instruction cache
    // stays as it was.
    const uint32_t control = core.system_registers[cp15::hsctlr] |= thumb_exceptions;
    call_from(hyp_mode);
    expect_road_and_tree_in_memory();
    EXPECT_EQ(core.cpsr() & mode_mask, hyp_mode);
    EXPECT_EQ(core.system_registers[cp15::hvbar], boot.address_of("boot_hyp_exit_vectors"));

    boot.finish();
    EXPECT_EQ(boot.passed, under_firmwares_mmu);
    EXPECT_EQ(core.system_registers[cp15::hsctlr],
              (control | cp15_barriers) & ~(thumb_exceptions | mmu | data_cache));
}

TEST_F(UefiHandover, LetsEachChangeToHypModeTakeEffectBeforeGoingOn) {
    turn_caches_on(cp15::hsctlr);
    bool pending = false;
    // Follows the trace as it grows. A write to a HYP register leaves a change pending, and
    // further HYP accesses may follow, but any other event needs an ISB first. Such an event also
    // clears the flag, so one missing ISB is reported once.
    core.after_event = [&](const cp15::event& event) {
        const bool is_hyp_register = event.target.opc1 == 4;
        if (event == cp15::isb_instruction) pending = false;
        EXPECT_TRUE(is_hyp_register || !pending) << "no ISB before " << event;
        pending = is_hyp_register && (pending || event.instruction == cp15::event::mcr);
    };
    call_from(hyp_mode);
    boot.finish();
    // A change just before the kernel's entry has no later event to expose it, so it is checked
    // here.
    EXPECT_FALSE(pending);
}

TEST_F(UefiHandover, LeavesHypModeToTurnItsOwnCachesOn) {
    // With the MMU off the firmware's caches are not in effect, so the loader must build its own
    // page table, which it does in SVC mode.
    core.system_registers[cp15::hsctlr] |= data_cache;
    call_from(hyp_mode);
    EXPECT_EQ(core.cpsr() & 0x1ff, 0x1d3U);
    // The SPSR keeps the mode to go back to, without the IRQ mask that the call came with.
    EXPECT_EQ(core.spsr(), hyp_mode);

    boot.finish();
    EXPECT_EQ(boot.passed, under_own_mmu);
    EXPECT_EQ(core.system_registers[cp15::ttbr0], road::page_table);
}

} // namespace
