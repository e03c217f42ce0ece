// Reading the memory map into its record.
#include "uefi/memory/map.h"

#include "tests/uefi/checked_machine.h"

namespace {

// The map is asked for twice, first for its size and then for its contents, and it may grow in
// between. The hook adds 32 ranges just before the second call and so uses up the spare room
// completely.
TEST(MemoryMap, TheRecordHasRoomFor32MoreRanges) {
    checked_machine machine;
    machine.calls.before("GetMemoryMap read", [&] { machine.memory.add_runtime_ranges(32); });
    const auto map = uefi_read_mem_map(true);
    ASSERT_TRUE(map);

    // Four ranges from the machine's layout and 32 new ones, 48 bytes each, make 1728. As the room
    // is exactly full, the same number appears twice in the header, as its first and its fifth
    // word.
    const uint32_t size = (4 + 32) * 48;
    const bytes record = machine.table("exit-map", fake::acpi_reclaim);
    EXPECT_EQ(record.size(), 24 + size);
    EXPECT_EQ(bytes(&record[0], &record[20]),
              join({le32(size), le32(48), le32(1), le32(machine.memory.key()), le32(size)}));
}

TEST(MemoryMap, ARecordForOurOwnUseIsNoTable) {
    checked_machine machine;
    const auto map = uefi_read_mem_map(false);
    EXPECT_EQ(machine.pool.held().at(map.get()).type, fake::loader_data);
    EXPECT_EQ(machine.tables.names(), lines{});
}

TEST(MemoryMap, AFailureLeavesNeitherTableNorRecord) {
    // The size query reports EFI_LOAD_ERROR whatever the firmware said, while the other steps pass
    // on the firmware's own status.
    for (const auto& [call, status] : {std::pair{"GetMemoryMap size", EFI_LOAD_ERROR},
                                       {"AllocatePool", device_error},
                                       {"InstallTable", device_error},
                                       {"GetMemoryMap read", device_error}}) {
        checked_machine machine;
        machine.calls.fail(call);
        EXPECT_EQ(uefi_read_mem_map(true).status(), status) << call;
        EXPECT_TRUE(machine.holds_nothing()) << call;
    }
}

TEST(MemoryMap, AMapThatFitsInNoBytesIsAnError) {
    checked_machine machine;
    // An empty map needs 0 bytes, so the size query succeeds where it normally reports that the
    // buffer is too small.
    machine.memory.layout.clear();
    EXPECT_EQ(uefi_read_mem_map(false).status(), EFI_LOAD_ERROR);
}

} // namespace
