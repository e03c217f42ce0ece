// Leaving boot services, and the memory map that the kernel is left with.
#include "uefi/exit/leave.h"

#include "tests/uefi/trees.h"

namespace {

using addresses = std::vector<uint64_t>;

constexpr size_t map_header_size = 24;

addresses runtime_addresses_in(const std::vector<efi_memory_descriptor>& map) {
    addresses result;
    for (const efi_memory_descriptor& range : map)
        if (range.Attribute & fake::runtime) result.push_back(range.VirtualStart);
    return result;
}

addresses runtime_addresses_for_kernel(const checked_machine& machine) {
    const bytes record = machine.table("exit-map", fake::acpi_reclaim);
    return runtime_addresses_in(fake::descriptors_in(&record[map_header_size], word_at(record, 0)));
}

void expect_chosen_to_describe_final_map(const checked_machine& machine) {
    const auto chosen = [&](const char* name) {
        return property_of(machine.kernel, "/chosen", name);
    };
    const phys_addr descriptors = address_of(machine.tables.find("exit-map")) + map_header_size;
    EXPECT_EQ(chosen("quarn,uefi-mmap-start"), join({be32(0), be32(descriptors)}));
    EXPECT_EQ(chosen("quarn,uefi-mmap-size"), be32(machine.memory.map().size() * 48));
    EXPECT_EQ(chosen("quarn,uefi-mmap-desc-size"), be32(48));
    EXPECT_EQ(chosen("quarn,uefi-mmap-desc-ver"), be32(1));
}

TEST(Leave, TheKernelAndTheFirmwareGetTheSameVirtualAddresses) {
    checked_machine machine;
    ASSERT_EQ(machine.boot(), handed_over);
    expect_chosen_to_describe_final_map(machine);
    EXPECT_EQ(runtime_addresses_for_kernel(machine), (addresses{0x20000000, 0x20302000}));
    EXPECT_EQ(runtime_addresses_in(machine.virtual_map), (addresses{0x20000000, 0x20302000}));
}

TEST(Leave, WithoutAVirtualMapTheRangesKeepTheirAddresses) {
    checked_machine machine{u"efi=novamap"};
    ASSERT_EQ(machine.boot(), handed_over);
    EXPECT_EQ(runtime_addresses_for_kernel(machine), (addresses{0x8f000000, 0x8fe12000}));
    EXPECT_EQ(machine.calls.count("SetVirtualAddressMap"), 0);
    EXPECT_EQ(machine.pool.held().size(), machine.tables.names().size() + 1); // The command line.
}

TEST(Leave, ARefusedVirtualMapIsMarkedForTheKernel) {
    checked_machine machine;
    machine.calls.fail("SetVirtualAddressMap");
    ASSERT_EQ(machine.boot(), handed_over);
    EXPECT_EQ(runtime_addresses_for_kernel(machine), (addresses{UINT64_MAX, UINT64_MAX}));

    const uint8_t* const first_range = machine.tables.find("exit-map") + map_header_size;
    EXPECT_EQ(fake::descriptors_in(first_range, 48)[0].VirtualStart, 0); // Not a runtime range.
}

TEST(Leave, AStaleKeyIsAnsweredWithTheMapReadAgain) {
    checked_machine machine;
    machine.calls.before("ExitBootServices", [&] { machine.memory.add_runtime_ranges(30); });
    ASSERT_EQ(machine.boot(), handed_over);

    EXPECT_EQ(machine.calls.count("ExitBootServices"), 2);
    expect_chosen_to_describe_final_map(machine);
    const addresses for_kernel = runtime_addresses_for_kernel(machine);
    ASSERT_EQ(for_kernel.size(), 32);
    EXPECT_EQ(for_kernel[0], 0x20000000);
    EXPECT_EQ(runtime_addresses_in(machine.virtual_map), for_kernel);
}

// The firmware objects to any message or release from the first attempt on.
TEST(Leave, AfterAnAttemptAFailureIsSilentAndReleasesNothing) {
    const struct {
        const char* story;
        void (*arrange)(fake::machine&);
        size_t attempts;
    } cases[] = {
        {"refused twice",
         [](fake::machine& machine) {
             for (size_t nth : {1, 2})
                 machine.calls.before(
                     "ExitBootServices", [&] { machine.memory.change_key(); }, nth);
         },
         2},
        {"refused for another reason",
         [](fake::machine& machine) { machine.calls.fail("ExitBootServices"); }, 1},
        {"the map outgrew its room",
         [](fake::machine& machine) {
             machine.calls.before("ExitBootServices",
                                  [&] { machine.memory.add_runtime_ranges(33); });
         },
         1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.story);
        checked_machine machine;
        each.arrange(machine);
        EXPECT_EQ(machine.boot(), EFI_LOAD_ERROR);
        EXPECT_EQ(machine.calls.count("ExitBootServices"), each.attempts);
        EXPECT_EQ(machine.complaints(), lines{});
        EXPECT_EQ(machine.memory.held().size(), 2);
    }
}

TEST(Leave, AFailingCallbackPreventsTheAttempt) {
    const uefi_exit_callback count_down = [](uefi_mem_map&, void* runs_left) {
        return --*static_cast<int*>(runs_left) == 0 ? device_error : EFI_SUCCESS;
    };
    for (const int failing_run : {1, 2}) {
        checked_machine machine;
        machine.calls.fail("ExitBootServices", EFI_INVALID_PARAMETER);
        int runs_left = failing_run;
        EXPECT_EQ(uefi_leave_boot_services(machine.image_handle, &runs_left, count_down),
                  device_error);
        EXPECT_EQ(machine.calls.count("ExitBootServices"), failing_run - 1);
        EXPECT_EQ(machine.holds_nothing(), failing_run == 1);
    }
}

TEST(Leave, WithoutRoomForTheRuntimeMapTheBootEnds) {
    checked_machine machine;
    machine.calls.fail("AllocatePool " + std::to_string((6 + 32) * 48));
    EXPECT_EQ(machine.boot(), device_error);
    EXPECT_EQ(machine.complaints(),
              (lines{"ERROR: Unable to retrieve UEFI memory map.\n",
                     "ERROR: Failed to update FDT and exit boot services\n"}));
}

} // namespace
