// The virtual addresses of the firmware's runtime ranges.
#include "uefi/memory/runtime_map.h"

#include "tests/uefi/checked_machine.h"

namespace {

using fake::runtime_range;

// Addresses are given out upwards from 0x20000000, and each range takes whole blocks of 64 KiB
// including its offset. 0x8fe12000 lies 0x2000 into its block and becomes 0x20302000, so the next
// free address is 0x20310000. A range that starts on 2 MiB and is at least that long goes to the
// next 2 MiB boundary, as from 0x20330000 to 0x20400000. Ranges that aren't for runtime get 0 and
// take no room.
TEST(RuntimeMap, RangesKeepTheirOffsetIn64KibAndLargeOnesTheirAlignment) {
    const struct {
        fake::memory_range range;
        uint64_t virtual_start;
    } cases[] = {
        {runtime_range(0x8f000000, 0x300000), 0x20000000},
        {runtime_range(0x8fe12000, 0x1000), 0x20302000},
        {{0x80000000, 0x10000}, 0},
        {runtime_range(0x90000000, 0x20000), 0x20310000},  // Aligned but short.
        {runtime_range(0x90200000, 0x200000), 0x20400000}, // Just long enough.
        {runtime_range(0x9100f000, 0x2000), 0x2060f000},   // Its offset takes room too.
        {runtime_range(0x92001000, 0x400000), 0x20621000}, // Long but not aligned.
        {runtime_range(0x1'00000000, 1ull << 32), 0x20c00000},
        {runtime_range(0x93000000, 0x1000), 0x1'20c00000},
    };
    // One map holds all the cases, as each address depends on the ranges before it.
    checked_machine machine;
    machine.memory.layout.clear();
    for (const auto& each : cases) machine.memory.layout.push_back(each.range);

    uefi_runtime_map runtime_map{};
    ASSERT_EQ(uefi_alloc_runtime_map(runtime_map), EFI_SUCCESS);
    const auto map = uefi_read_mem_map(false);
    // Building must not call the firmware, since an allocation there could change the map that was
    // just read. The calls of the two steps before it are dropped from the log.
    machine.calls.forget();
    uefi_build_runtime_map(*map, runtime_map);
    EXPECT_EQ(machine.calls.all(), lines{});

    bytes copies;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const bytes descriptor = bytes_of(map->descriptors + i * 48, 48);
        EXPECT_EQ(fake::descriptors_in(descriptor.data(), 48)[0].VirtualStart,
                  cases[i].virtual_start);
        // Only ranges with a virtual address are copied, and the copies must contain that address
        // too.
        if (cases[i].virtual_start != 0) copies = join({copies, descriptor});
    }
    EXPECT_EQ(bytes_of(runtime_map.descriptors.get(), runtime_map.runtime_count * 48), copies);
}

TEST(RuntimeMap, HasRoomFor32MoreRangesAndStaysInsideIt) {
    checked_machine machine;
    machine.memory.layout = {runtime_range(0x80000000, 0x1000)};
    uefi_runtime_map runtime_map{};
    ASSERT_EQ(uefi_alloc_runtime_map(runtime_map), EFI_SUCCESS);

    // Room was made for 1 + 32 ranges, but now there are 41. Building stops at 33 and doesn't
    // write past the end.
    machine.memory.add_runtime_ranges(40);
    uefi_build_runtime_map(*uefi_read_mem_map(false), runtime_map);
    EXPECT_EQ(runtime_map.runtime_count, 33);
}

} // namespace
