// How each family of cores turns its caches on and off. The control register starts out with all
// bits clear and with all bits set, which shows each bit that is set, cleared or kept.
#include "tests/boot/unicorn/routine_fixture.h"

namespace {

using namespace cp15;

constexpr uint32_t kernel_address = 0x80008000;
constexpr uint32_t page_table = 0x80004000;
constexpr uint32_t all_clear_and_all_set[] = {0, 0xffffffff};

class CacheSwitch : public routine_fixture {
protected:
    // One word for each of the 4096 sections of 1 MiB makes 0x4000 bytes. The tests of cores
    // without an MMU check that nothing is stored here or anywhere else.
    CacheSwitch() { core.add_ram(page_table, 0x4000); }

    cp15_trace enable(uint32_t id, uint32_t control) {
        become(id, control);
        return enable_caches(kernel_address, page_table);
    }

    cp15_trace disable(uint32_t id, uint32_t control) {
        become(id, control);
        return disable_caches();
    }

private:
    // The main ID has to be in place before a routine is called, since it selects the code that
    // runs. TTBCR starts from the same value as the control register, so the ARMv7 test also sees
    // which of its bits are cleared. The scratch registers get a value other than zero, so that
    // code which uses one before setting it does not pass by luck.
    void become(uint32_t id, uint32_t control) {
        core.system_registers[midr] = id;
        core.system_registers[sctlr] = core.system_registers[ttbcr] = control;
        for (const core_register scratch : {r0, r1, r2, r3}) core.set(scratch, 0xdead);
    }
};

cp15_trace operator+(cp15_trace first, const cp15_trace& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// `control` is the value expected to be written, not the one that the core starts with. The table
// base and the domains must come before that write, because translation begins with it. All ones
// in DACR make each of the sixteen domains a manager, whose accesses are not checked against the
// permissions in the table.
cp15_trace mmu_switch(uint32_t control) {
    return {read(sctlr), write(ttbr0, page_table), write(dacr, 0xffffffff), write(sctlr, control),
            read(sctlr), invalidate_tlbs};
}

// Bits 0, 2 to 5, 12 and 14 are added to what was there: 0 becomes 0x503d, and 0xffffffff stays as
// it is.
cp15_trace armv4_enable(uint32_t control) {
    return cp15_trace{dsb, invalidate_tlbs} + mmu_switch(control | 0x503d);
}

TEST_F(CacheSwitch, Armv3ProtectionUnit) {
    for (const uint32_t control : all_clear_and_all_set) {
        // Region 7 is bit 7 of the cacheable and bufferable registers, 1 << 7 = 0x80, but a pair
        // of bits in the access register, 3 << 14 = 0xc000.
        EXPECT_EQ(
            enable(main_id::arm740t, control),
            (cp15_trace{write(data_region_7, 0x3f), write(data_cacheable, 0x80),
                        write(bufferable, 0x80), write(data_access, 0xc000), invalidate_armv3_cache,
                        read(sctlr), write(sctlr, control | 0xd), invalidate_armv3_cache}));
        EXPECT_EQ(stores(), 0U);
        EXPECT_EQ(disable(main_id::arm740t, control),
                  (cp15_trace{read(sctlr), write(sctlr, control & ~0xd), invalidate_armv3_cache}));
    }
}

TEST_F(CacheSwitch, Armv4ProtectionUnit) {
    for (const uint32_t control : all_clear_and_all_set) {
        EXPECT_EQ(enable(main_id::arm940t, control),
                  (cp15_trace{write(data_region_7, 0x3f), write(code_region_7, 0x3f),
                              write(data_cacheable, 0x80), write(code_cacheable, 0x80),
                              write(bufferable, 0x80), write(code_access, 0xc000),
                              write(data_access, 0xc000), dsb, invalidate_icache, invalidate_dcache,
                              read(sctlr), write(sctlr, control | 0x102d), invalidate_icache,
                              invalidate_dcache}));
        EXPECT_EQ(stores(), 0U);
        // Bits 0, 2 and 3 are cleared and no others, so 0xffffffff becomes 0xfffffff2. Bits 5 and
        // 12, which enabling sets through 0x102d, are left on.
        EXPECT_EQ(disable(main_id::arm940t, control),
                  (cp15_trace{read(sctlr), write(sctlr, control & ~0xd), dsb, invalidate_dcache,
                              invalidate_icache}));
    }
}

TEST_F(CacheSwitch, Armv4) {
    for (const uint32_t control : all_clear_and_all_set) {
        EXPECT_EQ(enable(main_id::arm920t, control), armv4_enable(control));
        // This invalidation drops lines without writing them back, so data that must survive has
        // to reach memory before the call, which is what sync_caches is for.
        EXPECT_EQ(disable(main_id::arm920t, control),
                  (cp15_trace{read(sctlr), write(sctlr, control & ~0xd), invalidate_both_caches,
                              invalidate_tlbs}));
    }
}

TEST_F(CacheSwitch, Armv6AllowsUnalignedAccessFirst) {
    for (const uint32_t control : all_clear_and_all_set) {
        // Clears bit 1 and sets bit 22: 0 becomes 0x400000 and 0xffffffff becomes 0xfffffffd. The
        // second read of the control register must return this value, so the final write from 0 is
        // 0x40503d.
        const uint32_t unaligned = (control & ~0x2) | 0x400000;
        EXPECT_EQ(enable(main_id::arm1136, control),
                  (cp15_trace{read(sctlr), write(sctlr, unaligned)} + armv4_enable(unaligned)));
    }
}

TEST_F(CacheSwitch, Fa526) {
    for (const uint32_t control : all_clear_and_all_set)
        EXPECT_EQ(enable(main_id::fa526, control),
                  (cp15_trace{invalidate_both_caches, dsb, invalidate_tlbs} +
                   mmu_switch(control | 0x100d)));
}

// From 0, bit 5 is written first and followed by the ISB instruction, since the coprocessor
// barriers after it depend on that bit. DACR ends in 01 instead of 11, which makes domain 0 a
// client, so the table's execute-never bit is obeyed. From all ones, the control register loses
// bits 1 and 28, and TTBCR loses bits 0 to 2, 4 and 31.
TEST_F(CacheSwitch, Armv7) {
    EXPECT_EQ(
        enable(main_id::cortex_a5, 0),
        (cp15_trace{read(sctlr), write(sctlr, 0x20), isb_instruction, dsb, invalidate_tlbs,
                    read(sctlr), write(ttbr0, page_table), write(dacr, 0xfffffffd), read(ttbcr),
                    write(ttbcr, 0), isb, write(sctlr, 0x40503d), read(sctlr), isb}));

    // With the CP15 barriers on, as on an ARMv6 core of this row, which has no ISB instruction.
    EXPECT_EQ(enable(main_id::cortex_a5, 0xffffffff),
              (cp15_trace{read(sctlr), dsb, invalidate_tlbs, read(sctlr), write(ttbr0, page_table),
                          write(dacr, 0xfffffffd), read(ttbcr), write(ttbcr, 0x7fffffe8), isb,
                          write(sctlr, 0xeffffffd), read(sctlr), isb}));

    for (const uint32_t control : all_clear_and_all_set)
        EXPECT_EQ(disable(main_id::cortex_a5, control),
                  (cp15_trace{read(sctlr), write(sctlr, control & ~0x5), invalidate_tlbs,
                              invalidate_predictor, dsb, isb}));
}

// The lowest four bits of ID_MMFR0 tell of MMU support and are zero here. The final value is then
// 0x40503c, which is 0x40503d without bit 0, and there is no write to TTBR0, DACR or TTBCR and no
// TLB invalidation. Bit 5 is already on at the start, so no early write is expected either.
TEST_F(CacheSwitch, Armv7WithoutAnMmuGetsNoTranslation) {
    core.system_registers[id_mmfr0] = 0x00210030;
    EXPECT_EQ(
        enable(main_id::cortex_a5, 0x20),
        (cp15_trace{read(sctlr), dsb, read(sctlr), isb, write(sctlr, 0x40503c), read(sctlr), isb}));
    EXPECT_EQ(stores(), 0U);
}

} // namespace
