// How each family of cores writes its data cache back and invalidates its instruction cache.
#include "tests/boot/unicorn/routine_fixture.h"

namespace {

using namespace cp15;

class CacheSync : public routine_fixture {
protected:
    cp15_trace sync(uint32_t id, bool deferred = false) {
        core.system_registers[midr] = id;
        return sync_caches(0x1000, 0x2000, deferred);
    }

    // The addresses read, once the dispatcher has searched its table.
    std::vector<uint32_t> eviction_reads() const {
        // Each row costs two loads, so the first 28 accesses belong to the search. The number fits
        // the row that ARM920T matches and has to change when rows are added or removed in front
        // of it. With fewer than 28 accesses the subspan would be out of range.
        constexpr size_t rows_searched = 14;
        std::vector<uint32_t> addresses;
        for (const memory_access& load : std::span{core.accesses}.subspan(2 * rows_searched))
            addresses.push_back(load.address);
        return addresses;
    }
};

// Expects the barriers to be on already: the control register is read but not written.
// Armv7EnablesItsBarriersBeforeItUsesThem covers the other case.
cp15_trace armv7_sync(cp15_trace cleaning) {
    cleaning.insert(cleaning.begin(), read(sctlr));
    cleaning.insert(cleaning.end(), {dsb, invalidate_icache, dsb, isb});
    return cleaning;
}

TEST_F(CacheSync, WholeCacheOperations) {
    EXPECT_EQ(sync(main_id::arm740t), cp15_trace{invalidate_armv3_cache});
    EXPECT_EQ(sync(main_id::fa526), (cp15_trace{flush_dcache, invalidate_icache, dsb}));
    EXPECT_EQ(sync(main_id::arm1136),
              (cp15_trace{flush_dcache, invalidate_icache, flush_unified_cache, dsb}));

    // Bits 16 to 19 choose how ARMv7 cleans. They hold 8 here and one operation does the whole
    // cache; the range test below clears just these four bits and gets a write for each line.
    core.system_registers[id_mmfr1] = 0x00080000;
    EXPECT_EQ(sync(main_id::cortex_a5), armv7_sync({flush_dcache}));
}

TEST_F(CacheSync, WritesNothingBackWhileDeferred) {
    for (const uint32_t id :
         {main_id::arm740t, main_id::arm940t, main_id::arm920t, main_id::arm926, main_id::fa526})
        EXPECT_EQ(sync(id, true), cp15_trace{}) << hex(id);
    // From ARMv6 on, the instruction cache is still invalidated when the write-back is deferred,
    // whereas the older cores above are expected to do nothing at all.
    EXPECT_EQ(sync(main_id::arm1136, true), (cp15_trace{invalidate_icache, dsb}));
    EXPECT_EQ(sync(main_id::cortex_a5, true), armv7_sync({}));
}

TEST_F(CacheSync, Armv4ProtectionUnitFlushesEachLineByIndex) {
    cp15_trace expected;
    // Both loops count down to 0, with the line in bits 26 to 31 and the segment in bits 5 to 7.
    // The first of the 512 writes is 63 << 26 | 7 << 5 = 0xfc0000e0, the next 0xf80000e0, and the
    // last 0.
    for (uint32_t segment = 8; segment-- > 0;)
        for (uint32_t line = 64; line-- > 0;)
            expected.push_back(write(flush_by_index, line << 26 | segment << 5));
    expected.insert(expected.end(), {invalidate_icache, dsb});
    EXPECT_EQ(sync(main_id::arm940t), expected);
}

TEST_F(CacheSync, Armv4EvictsByReadingTwiceTheCache) {
    // The size is 512 << bits 18 to 20, half as much again if bit 14 is set, then doubled; the
    // line is 8 << bits 12 and 13. So 4 and 2 give 8 KiB, read as 16 KiB in steps of 32. In the
    // third case the size field is 0: 512 * 1.5 * 2 = 1536, with ones in unrelated bits to show
    // that they are ignored. A register that reads as the main ID must lead to 64 KiB in steps of
    // 32.
    const struct {
        uint32_t cache_type, size, line;
    } cases[] = {
        {main_id::arm920t, 64 * 1024, 32}, // No such register: it reads as the main ID.
        {4 << 18 | 2 << 12, 16 * 1024, 32},
        {0xffe38fff | 1 << 14, 1536, 8},
        {7 << 18 | 1 << 14 | 3 << 12, 192 * 1024, 64},
    };
    for (const auto& [cache_type, size, line] : cases) {
        SCOPED_TRACE(hex(cache_type));
        core.system_registers[ctr] = cache_type;
        EXPECT_EQ(sync(main_id::arm920t), (cp15_trace{invalidate_icache, invalidate_dcache, dsb}));

        // The reads start at the routine's own address, rounded down to 64 bytes, which is the
        // largest line that the cases use.
        std::vector<uint32_t> expected;
        for (uint32_t offset = 0; offset < size; offset += line)
            expected.push_back((address_of("boot_sync_caches_armv4") & ~63U) + offset);
        EXPECT_EQ(eviction_reads(), expected);
    }
}

TEST_F(CacheSync, Armv5tejRepeatsUntilNothingIsDirty) {
    constexpr uint32_t z_flag = 1 << 30;
    core.system_registers[test_and_flush] = 0;
    // The register changes after the second read has been traced, so the third read is the first
    // to see bit 30, the Z flag, and ends the loop.
    core.after_event = [this](const event&) {
        if (core.trace.size() == 2) core.system_registers[test_and_flush] = z_flag;
    };
    EXPECT_EQ(sync(main_id::arm926), (cp15_trace{read(test_and_flush), read(test_and_flush),
                                                 read(test_and_flush), invalidate_icache, dsb}));
}

TEST_F(CacheSync, Armv7EnablesItsBarriersBeforeItUsesThem) {
    // Bit 5 is clear, so 0x20 is added and 0x58 becomes 0x78. The ISB instruction has to follow,
    // as the coprocessor's own barrier is among those being switched on.
    core.system_registers[sctlr] = 0x00c50058;
    EXPECT_EQ(sync(main_id::cortex_a5, true),
              (cp15_trace{read(sctlr), write(sctlr, 0x00c50078), isb_instruction, dsb,
                          invalidate_icache, dsb, isb}));
}

TEST_F(CacheSync, Armv7FlushesTheLinesOfTheRangeAndNoOthers) {
    // The start is rounded down to a line and the end is exclusive: with lines of 64 bytes, 0x103f
    // to 0x1041 touches 0x1000 and 0x1040. An end of 0 stands for 4 GiB if the start is above it,
    // yet 0 to 0 is empty, as is a range whose end lies below its start. The range across
    // 0x80000000 would show a signed comparison.
    const struct {
        uint32_t log2_words, start, end;
        std::vector<uint32_t> lines;
    } cases[] = {
        {4, 0x1003, 0x1004, {0x1000}},
        {4, 0x1000, 0x1040, {0x1000}},
        {4, 0x103f, 0x1041, {0x1000, 0x1040}},
        {3, 0x101f, 0x1041, {0x1000, 0x1020, 0x1040}},
        {4, 0x7fffffc0, 0x80000001, {0x7fffffc0, 0x80000000}},
        {4, 0x1000, 0x1000, {}},
        {4, 0x2000, 0x1000, {}},
        // At both ends of the address space, where a careless loop never ends.
        {4, 0, 0, {}},
        {4, 0, 1, {0}},
        {4, 0xffffffc1, 0xffffffff, {0xffffffc0}},
        {4, 0xffffff80, 0, {0xffffff80, 0xffffffc0}},
    };
    core.system_registers[id_mmfr1] = 0xfff0ffff;
    for (const auto& [log2_words, start, end, lines] : cases) {
        // Bits 16 to 19 are zero in the constant and take the line size as a power of two of
        // words: 4 means 16 words or 64 bytes, 3 means 32 bytes.
        core.system_registers[ctr] = 0x8440c002 | log2_words << 16;
        cp15_trace cleaning;
        for (const uint32_t line : lines) cleaning.push_back(write(flush_by_address, line));
        EXPECT_EQ(sync_caches(start, end), armv7_sync(cleaning)) << hex(start) << ".." << hex(end);
    }
}

} // namespace
