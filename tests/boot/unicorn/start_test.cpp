// The start-up road from a legacy boot loader to the kernel. Every boot here also shows that no
// access is unaligned and that all code has left the caches before it runs: the core objects.
#include <gtest/gtest.h>
#include <utility>

#include "tests/boot/unicorn/road.h"

namespace {

using enum step;

// The orders in which a boot may pass its steps. Relocation puts a copy and a sync in front of the
// GOT fix-up, and deferral moves enable from the beginning to just after that fix-up.
const steps in_place = {enable, fix_got, decompress, sync, sync, disable};
const steps in_place_deferred = {fix_got, enable, decompress, sync, sync, disable};
const steps relocated = {enable, relocate, sync, fix_got, decompress, sync, sync, disable};
const steps relocated_deferred = {relocate, sync, fix_got, enable, decompress, sync, sync, disable};

constexpr uint32_t kernel_size = 0x400;

// Boots with the image placed so that the kernel begins at this offset in it.
steps boot_with_kernel_at(uint32_t offset, const sample_image& image) {
    // The kernel's address is fixed, so the image moves instead: a larger offset loads it lower.
    road boot{image, road::kernel_address - offset};
    boot.finish();
    return boot.passed;
}

// From the lowest word that was stored to, up to the end of the highest.
std::pair<uint32_t, uint32_t> stored_range(const simulated_core& core) {
    // The set sorts the addresses, so its ends give the range. Gaps do not show, which is why a
    // caller that cares also compares the memory.
    std::set<uint32_t> words;
    for (const memory_access& access : core.accesses)
        if (access.is_store) words.insert(access.address);
    // Without a store the range is {0, 0}; dereferencing the ends of an empty set would be
    // undefined.
    if (words.empty()) return {};
    return {*words.begin(), *words.rbegin() + 4};
}

TEST(Start, EntersTheKernelWithInterruptsMaskedAndTheTreeUntouched) {
    road boot{sample_image{kernel_size + 1}, road::far_above_the_kernel};
    boot.finish();
    EXPECT_EQ(boot.passed, in_place);
    // 0xd3 is SVC mode (0x13) with IRQ (0x80) and FIQ (0x40) masked. The mask 0x1ff also takes in
    // bit 8, so asynchronous aborts must be unmasked.
    EXPECT_EQ(boot.core.cpsr() & 0x1ff, 0xd3U);
    EXPECT_EQ(boot.core.memory(road::tree_address, board_tree().size()), board_tree());
}

TEST(Start, StoresOnlyToItsOwnMemoryThePageTableAndTheKernel) {
    road boot{sample_image{kernel_size + 1}, road::far_above_the_kernel};
    boot.finish();

    const image_layout& layout = boot.image.layout;
    for (const auto& [address, is_store] : boot.core.accesses) {
        // An address below the image wraps to a large offset and so fails the upper bound.
        const uint32_t offset = address - boot.image_address();
        const bool own = offset >= layout.data && offset < layout.heap_end;
        // The upper end is inclusive because this kernel has kernel_size + 1 bytes, the last of
        // them at kernel_address + 0x400.
        const bool kernels =
            address >= road::page_table && address <= road::kernel_address + kernel_size;
        ASSERT_TRUE(!is_store || own || kernels) << hex(address);
    }
}

TEST(Start, StaysInsideItsStack) {
    road boot{sample_image{0x1000}, road::far_above_the_kernel};
    boot.run_to("boot_fix_got");
    // Taking the depth and resetting it splits the measurement in two: what was used up to the GOT
    // fix-up, and what the rest of the boot needs.
    const uint32_t tree_depth = std::exchange(boot.stack_depth, 0);
    boot.finish();

    std::cout << "Stack: " << tree_depth << " bytes to read the device tree, " << boot.stack_depth
              << " to decompress\n";
    for (const uint32_t depth : {tree_depth, boot.stack_depth}) {
        // A depth of zero would mean that nothing was measured, and the limit below would then
        // prove nothing.
        EXPECT_GT(depth, 0U);
        EXPECT_LE(depth, 0x1000U);
    }
}

TEST(Start, KeepsItsEstimateWhenTheTreeIsMisaligned) {
    const sample_image image{kernel_size};
    for (const uint32_t misalignment : {1, 2, 3}) {
        road boot{image, road::far_above_the_kernel};
        // The kernel must still receive the pointer exactly as given, though the loader makes no
        // use of the tree and falls back on the start of memory plus 0x8000.
        boot.expected.r2 = road::tree_address + misalignment;
        boot.expected.address = road::memory_start + 0x8000;
        boot.core.load(boot.expected.r2, board_tree());
        boot.core.set(r2, boot.expected.r2);
        boot.finish();
    }
}

TEST(Start, KeepsItsEstimateWhenTheStructureBlockIsMisaligned) {
    road boot{sample_image{kernel_size}, road::far_above_the_kernel};
    // The header is big-endian and this field occupies bytes 8 to 11, so adding one to byte 11
    // moves the structure block off its word boundary.
    constexpr uint32_t off_dt_struct_low_byte = 11;
    boot.core.load(road::tree_address + off_dt_struct_low_byte,
                   bytes{uint8_t(board_tree()[off_dt_struct_low_byte] + 1)});
    boot.expected.address = road::memory_start + 0x8000;
    boot.finish();
}

TEST(Start, ReadsAnUnalignedSizeWord) {
    for (const uint32_t padding : {1, 2, 3}) {
        const sample_image image{0x323, padding};
        // Makes sure that the padding really misaligns the word; otherwise the boot would pass
        // without testing anything.
        ASSERT_EQ(image.layout.size_word % 4, padding);
        EXPECT_EQ(boot_with_kernel_at(0x1000, image), relocated);
    }
}

// The size decides where the copy goes, long before the decoder could find it false.
TEST(Start, ReadsAllFourBytesOfTheSizeWord) {
    sample_image image{kernel_size};
    // Four different bytes, so one that is dropped or swapped changes the address expected below.
    set_word_at(image.file, image.layout.size_word, 0x04030201);
    road boot{image, road::kernel_address};
    // The copy lands some 64 MiB up, and a store outside RAM would throw before the address could
    // be checked.
    boot.core.add_ram(0x84238000, 0x40000);
    boot.run_to("boot_sync_caches");
    EXPECT_EQ(boot.core.get(r0), 0x84238b00U);
}

TEST(Start, DefersTheCachesWhileThePageTableCouldHitTheImage) {
    const sample_image image{kernel_size};
    // The page table takes the 16 KiB (0x4000) below the kernel, and a further 0x100000 must lie
    // between it and the end of the BSS. One word less defers the caches.
    const uint32_t margin_end = image.layout.bss_end + 0x104000;
    EXPECT_EQ(boot_with_kernel_at(margin_end, image), in_place);
    EXPECT_EQ(boot_with_kernel_at(margin_end - 4, image), in_place_deferred);

    // The other boundary is the test's own address, somewhere between these two.
    EXPECT_EQ(boot_with_kernel_at(symbol_offset("boot_check_overlap"), image), relocated_deferred);
    EXPECT_EQ(boot_with_kernel_at(symbol_offset("boot_choose_kernel_address"), image), relocated);
}

TEST(Start, RelocatesWhenThePageTableWouldHitTheHeap) {
    const sample_image image{kernel_size};
    // The page table may begin exactly where the heap ends. Four bytes lower they overlap, and the
    // image has to move.
    const uint32_t clear = image.layout.heap_end + 0x4000;
    EXPECT_EQ(boot_with_kernel_at(clear, image), in_place_deferred);
    EXPECT_EQ(boot_with_kernel_at(clear - 4, image), relocated_deferred);
}

TEST(Start, RelocatesWhenTheKernelWouldHitTheFixUp) {
    const uint32_t fix_up = symbol_offset("boot_fix_got");
    // With 0x400 bytes the kernel ends exactly at boot_fix_got, which is allowed. One byte more
    // would overwrite code that has yet to run.
    EXPECT_EQ(boot_with_kernel_at(fix_up - 0x400, sample_image{0x400}), in_place);
    EXPECT_EQ(boot_with_kernel_at(fix_up - 0x400, sample_image{0x401}), relocated);

    // A kernel so small that the caches are deferred, whose flag is no part of the address.
    EXPECT_EQ(boot_with_kernel_at(fix_up - 0x40, sample_image{0x40}), in_place_deferred);
    // If the flag in bit 0 counted, the kernel of 0x40 bytes would seem to end one byte too far,
    // just as this one of 0x41 really does.
    EXPECT_EQ(boot_with_kernel_at(fix_up - 0x40, sample_image{0x41}), relocated_deferred);
}

// A kernel that ends just below a 256-byte boundary leaves the copy only 0x801 bytes away.
TEST(Start, SurvivesTheNearestCopy) {
    const uint32_t fix_up = symbol_offset("boot_fix_got");
    // Starting 0x3fc below the fix-up, 0x3ff bytes reach three bytes into it, just enough to force
    // the copy.
    EXPECT_EQ(boot_with_kernel_at(fix_up - 0x3fc, sample_image{0x3ff}), relocated);
    EXPECT_EQ(boot_with_kernel_at(0x2000, sample_image{0xff}), relocated_deferred);
}

TEST(Start, CopiesAndCleansAllFromTheRestartPointOn) {
    road boot{sample_image{kernel_size}, road::kernel_address + 4 - 0x1000};
    boot.run_to("boot_relocate_self");
    const uint32_t restart = symbol_offset("boot_check_overlap");
    const uint32_t size = boot.image.file.size() - restart;
    // Taken before the copy is made, because the copy may overwrite its source.
    const bytes original = boot.core.memory(boot.image_address() + restart, size);

    boot.core.trace.clear();
    boot.run_to("boot_check_overlap");
    // Looked up only now, since the run has gone on in the copy and the symbol's address has moved
    // with it.
    const uint32_t copy = boot.address_of("boot_check_overlap");
    EXPECT_EQ(boot.core.memory(copy, size), original);
    EXPECT_TRUE(boot.core.cache.can_run(copy, size, false));

    // The register keeps the last value written to it, so it shows where the cleaning ended. That
    // must be the 64-byte line holding the last byte below the top of the stack.
    const uint32_t last_line = (boot.image_address() + boot.image.layout.stack_top - 1) & ~63U;
    EXPECT_EQ(boot.core.system_registers[cp15::flush_by_address], last_line);
    boot.finish();
}

TEST(Start, AddsTheFinalLoadOffsetToEachWordOfTheGot) {
    const sample_image image{kernel_size};
    // At load address 0 the words must stay as linked. The last address puts the kernel inside the
    // image, so the offset to add is that of the copy and not of the first load.
    for (const uint32_t load_address :
         {0U, road::far_above_the_kernel, road::kernel_address - 0x1000}) {
        SCOPED_TRACE(hex(load_address));
        road boot{image, load_address};
        boot.run_to("boot_fix_got");
        // Dropping the earlier accesses leaves just the fix-up's own stores in the range, which
        // must be the ten words of the GOT and no more.
        boot.core.accesses.clear();
        boot.run_to("boot_clear_bss");

        const uint32_t got = boot.image_address() + image.layout.data;
        EXPECT_EQ(stored_range(boot.core), std::pair(got, got + 40));
        for (uint32_t entry = 0; entry < 40; entry += 4)
            EXPECT_EQ(boot.core.word(got + entry),
                      word_at(image.file, image.layout.data + entry) + boot.image_address());
        boot.finish();
    }
}

TEST(Start, ClearsTheBssUpToTheNext16Bytes) {
    road boot{sample_image{kernel_size}, road::far_above_the_kernel};
    boot.run_to("boot_clear_bss");
    boot.core.accesses.clear();
    boot.run_to("boot_decompress_and_enter");

    const uint32_t bss = boot.image_address() + boot.image.layout.bss;
    // The range shows that nothing outside was stored to, and the comparison after it that no word
    // inside was skipped.
    EXPECT_EQ(stored_range(boot.core), std::pair(bss, bss + 0x420));
    EXPECT_EQ(boot.core.memory(bss, 0x420), bytes(0x420));
}

TEST(Start, GivesTheDecoderTheHeapAboveTheStack) {
    road boot{sample_image{kernel_size}, road::kernel_address - 0x2000};
    boot.run_to("boot_decompress_payload");
    EXPECT_EQ(boot.core.get(r0), road::kernel_address);
    // Stack and heap share this address as a border: the stack grows down from it, and the heap
    // runs up from it to heap_end.
    EXPECT_EQ(boot.core.get(r1), boot.image_address() + boot.image.layout.stack_top);
    EXPECT_EQ(boot.core.get(r2), boot.image_address() + boot.image.layout.heap_end);
    EXPECT_EQ(boot.core.get(sp), boot.core.get(r1));
}

TEST(Start, WorksInSvcModeBetweenAnEntryAndAnExitInHypMode) {
    const sample_image image{0x1000};
    // The flag bits make the saved status more than a bare mode number, so the SPSR check also
    // shows that the whole word survives.
    constexpr uint32_t entry_cpsr = 0x60000000 | hyp_mode;

    // The second kernel overwrites the stub that the first instructions install.
    for (const uint32_t load_address :
         {road::far_above_the_kernel, road::kernel_address - 0x1000}) {
        SCOPED_TRACE(hex(load_address));
        road boot{image, load_address, entry_cpsr};
        boot.run_to("boot_decompress_payload");
        // 0x1d3 is SVC mode with asynchronous aborts, IRQ and FIQ all masked.
        EXPECT_EQ(boot.core.cpsr() & 0x1ff, 0x1d3U);
        EXPECT_EQ(boot.core.spsr(), entry_cpsr);
        EXPECT_EQ(boot.core.system_registers[cp15::hvbar],
                  boot.address_of("boot_hyp_stub_vectors"));
        boot.finish();
        // MMU and data cache must both be off again in the SVC control register, although the
        // kernel is entered in HYP mode.
        EXPECT_EQ(boot.core.system_registers[cp15::sctlr] & 0x5, 0U);
    }
}

} // namespace
