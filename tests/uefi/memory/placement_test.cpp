// Where the kernel goes.
#include "uefi/memory/placement.h"

#include "tests/uefi/checked_machine.h"

namespace {

// Both refusals below end in this one message: free memory that is too short, and a kernel that is
// too large for its reserve.
const lines no_room{"ERROR: Unable to allocate memory for uncompressed kernel.\n"};

TEST(Placement, Keeps32MibFromJustAboveA2MibBoundary) {
    // The reserve begins 0x3000 above the base, so a base just below the free memory still works
    // when that starts no later than 0x3000 into the 2 MiB. At 0x80003000 the base is 0x80000000;
    // at 0x80004000 it has to be 0x80200000, and the move is announced. The last range ends
    // exactly at 4 GiB.
    const struct {
        phys_addr free_start;
        phys_addr base;
        lines messages = {};
    } cases[] = {
        {0, 0},
        {0x80000000, 0x80000000},
        {0x80001000, 0x80000000},
        {0x80003000, 0x80000000},
        {0x80004000,
         0x80200000,
         {"Free memory starts at 0x80004000, setting kernel_base to 0x80200000\n"}},
        {0x48f00000,
         0x49000000,
         {"Free memory starts at 0x48f00000, setting kernel_base to 0x49000000\n"}},
        {0xfde00000, 0xfde00000},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(hex(each.free_start));
        checked_machine machine;
        machine.memory.layout = {{each.free_start, 34 * MiB}};
        uefi_kernel_placement placement{};
        EXPECT_EQ(uefi_place_kernel(placement), EFI_SUCCESS);
        // The image starts 0x8000 above the base, which is 0x5000 into the reserve.
        EXPECT_EQ(placement.image_addr, each.base + 0x8000);
        EXPECT_EQ(machine.memory.held(), (page_ledger{{each.base + 0x3000, 32 * MiB}}));
        EXPECT_EQ(machine.console.messages(), each.messages);
    }
}

TEST(Placement, Needs34MibInOnePiece) {
    checked_machine machine;
    // Up to 2 MiB can be lost to the boundary, so 34 MiB are demanded even here, where the range
    // starts on one and 32 MiB would fit.
    machine.memory.layout = {{0x80000000, 34 * MiB - 4096}};
    uefi_kernel_placement placement{};
    EXPECT_EQ(uefi_place_kernel(placement), EFI_NOT_FOUND);
    EXPECT_EQ(machine.console.messages(), no_room);
}

TEST(Placement, AKernelThatWouldOutgrowItsReserveIsRefusedBeforeAnyAllocation) {
    // Of the 32 MiB, 0x5000 lie below the image, which leaves 0x1ffb000 for the kernel and its
    // zero fill together. 0x1000000 + 0xffb000 is exactly that. 0x1000 + 0xfffff000 is 4 GiB,
    // which would be 0 in 32 bits and pass as a fit.
    for (const auto& [size, zero_fill, fits] : {std::tuple{0x1ffb000u, 0u, true},
                                                {0x1ffb001, 0, false},
                                                {0x1000000, 0xffb000, true},
                                                {0x1000000, 0xffb001, false},
                                                {0x1000, 0xfffff000, false}}) {
        SCOPED_TRACE(hex(size) + " + " + hex(zero_fill));
        checked_machine machine;
        fake::set_kernel_sizes(size, zero_fill);
        uefi_kernel_placement placement{};
        EXPECT_EQ(uefi_place_kernel(placement), fits ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES);
        EXPECT_EQ(machine.console.messages(), fits ? lines{} : no_room);
        EXPECT_EQ(machine.calls.count("Allocate") != 0, fits);
    }
}

TEST(Placement, IsShownOnRequest) {
    checked_machine machine{u"efi=debug"};
    EXPECT_EQ(machine.boot(), handed_over);
    EXPECT_TRUE(machine.said("DEBUG: image addr == 0x40008000, reserve_addr == 0x40003000\n"));
}

} // namespace
