// Pages below a limit, and their release.
#include "uefi/memory/pages.h"

#include "tests/uefi/checked_machine.h"

namespace {

// The limit names the last byte allowed, so it is rounded down to the end of a page: 0x2000
// becomes 0x1fff, while 0x2fff stays. A size of 0xffffffff must give 1048576 pages; adding 4095 to
// it in 32 bits would wrap.
TEST(Pages, TheSizeIsRoundedUpAndTheLimitDown) {
    const struct {
        uint32_t size;
        phys_addr maximum;
        const char* call;
    } cases[] = {
        {1, 0x2000, "AllocatePages 1 below 0x1fff"},
        {4096, 0x2fff, "AllocatePages 1 below 0x2fff"},
        {4097, 0xfff, "AllocatePages 2 below 0xfff"},
        {0xffffffff, 0xffffffff, "AllocatePages 1048576 below 0xffffffff"},
    };
    for (const auto& each : cases) {
        checked_machine machine;
        // None of these requests can be met, so the text of the call is what tells the cases
        // apart.
        EXPECT_EQ(uefi_pages_below(each.size, each.maximum).status(), EFI_OUT_OF_RESOURCES);
        EXPECT_EQ(machine.calls.all(), lines{each.call});
    }
}

TEST(Pages, ALimitInsideTheFirstPageDoesNotWrap) {
    checked_machine machine;
    // No whole page ends at or below 0xffe. Rounding down gives 0, and one less would wrap to the
    // highest address.
    EXPECT_EQ(uefi_pages_below(1, 0xffe).status(), EFI_NOT_FOUND);
    EXPECT_EQ(machine.calls.all(), lines{});
}

TEST(Pages, ReleasingNothingIsNoCall) {
    checked_machine machine;
    // The block gives up its pages here, or it would free them itself and add a second FreePages.
    uefi_pages_at(4097, 0x50000000).leave_to_kernel();
    EXPECT_EQ(uefi_release_pages(0, 0x50000000), EFI_SUCCESS);
    EXPECT_EQ(uefi_release_pages(4097, 0x50000000), EFI_SUCCESS);
    EXPECT_EQ(machine.calls.matching("Free"), lines{"FreePages 2 at 0x50000000"});
}

} // namespace
