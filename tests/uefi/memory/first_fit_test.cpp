// Taking the first free range that fits, and moving an image there.
#include "uefi/memory/first_fit.h"

#include "tests/uefi/checked_machine.h"

namespace {

// An empty optional stands for no address. Zero can't serve for that, because a range at address 0
// is a valid result below.
constexpr std::optional<phys_addr> nowhere;

TEST(FirstFit, TakesTheFirstSuitableRangeInTheOrderOfTheMap) {
    // The spare range comes second in the map but lies below most of the first ranges, so an
    // implementation that went by address instead of by order would be caught.
    const fake::memory_range spare{0x10000000, 0x4000};
    // Sizes and minimums are rounded up to pages: 0x1001 bytes take 0x2000, and a minimum of
    // 0x90002001 gives 0x90003000. With an alignment of 0x10000, 0x90001000 moves up to
    // 0x90010000, which leaves 0x2000 bytes of a range of 0x11000. A block may end exactly at 4
    // GiB but not beyond it. The size 0xfffff001 rounds up to 4 GiB, which in 32 bits would be 0
    // and seem to fit anywhere.
    const struct {
        const char* story;
        fake::memory_range first;
        uint32_t size;
        uint32_t alignment;
        phys_addr minimum;
        std::optional<phys_addr> address;
    } cases[] = {
        {"exact", {0x90001000, 0x2000}, 0x1001, 0, 0, 0x90001000},
        {"at address 0", {0, 0x1000}, 1, 1, 0, 0},
        {"a page short", {0x90001000, 0x2000}, 0x2001, 0, 0, spare.start},
        {"exact once aligned", {0x90001000, 0x11000}, 0x2000, 0x10000, 0, 0x90010000},
        {"short once aligned", {0x90001000, 0x10000}, 0x2000, 0x10000, 0, spare.start},
        {"above the minimum", {0x90000000, 0x8000}, 1, 1, 0x90002001, 0x90003000},
        {"below the minimum", {0x90000000, 0x8000}, 1, 1, 0x90007001, nowhere},
        {"in use", {0x90000000, 0x8000, fake::boot_services_data}, 1, 0, 0, spare.start},
        {"removable", {0, 0x8000, fake::conventional, fake::hot_pluggable}, 1, 0, 0, spare.start},
        {"up to 4 GiB", {0xffffe000, 0x8000}, 0x2000, 0, 0, 0xffffe000},
        {"across 4 GiB", {0xffffe000, 0x8000}, 0x2001, 0, 0, spare.start},
        {"aligned to 4 GiB", {0xffffe000, 0x8000}, 1, 0x10000, 0, spare.start},
        {"above 4 GiB", {0x1'10001000, 0x8000}, 1, 0, 0, spare.start},
        {"a size that would wrap", {0x90000000, 0x8000}, 0xfffff001, 0, 0, nowhere},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.story);
        checked_machine machine;
        machine.memory.layout = {each.first, spare};
        const page_block block = uefi_alloc_first_fit(each.size, each.alignment, each.minimum);
        EXPECT_EQ(block ? block.address() : nowhere, each.address);
        EXPECT_EQ(block.status(), each.address ? EFI_SUCCESS : EFI_NOT_FOUND);
        // A range that doesn't fit must be ruled out from the map alone, without trying an
        // allocation.
        EXPECT_EQ(machine.calls.count("AllocatePages"), each.address ? 1 : 0);
        // The copy of the memory map is given back on success and on failure.
        EXPECT_TRUE(machine.pool.held().empty());
    }
}

TEST(FirstFit, ARangeThatIsRefusedIsPassedOver) {
    checked_machine machine;
    machine.memory.layout = {{0x90000000, 0x1000}, {0xa0000000, 0x1000}};
    machine.calls.fail("AllocatePages");
    EXPECT_EQ(uefi_alloc_first_fit(1, 0, 0).address(), 0xa0000000);
}

// The members depend on their order: the pool belongs to machine, keep needs the finished image,
// and address starts as old_home. uefi_move_image reads the source from address and writes the
// destination to it.
class MoveImage : public testing::Test {
protected:
    checked_machine machine;
    const bytes image = noise(5000);
    const phys_addr old_home = address_of(machine.pool.keep(image));
    phys_addr address = old_home;
};

TEST_F(MoveImage, GoesToThePreferredAddress) {
    // The arguments after the address are the image's size, the size to allocate, the preferred
    // address, the alignment and the minimum. 0x2001 bytes take 3 pages, though the image alone
    // would fit in 2.
    EXPECT_EQ(uefi_move_image(&address, 5000, 0x2001, 0x50000000, 0, 0), EFI_SUCCESS);
    EXPECT_EQ(address, 0x50000000);
    EXPECT_EQ(memory_at(address, 5000), image);
    EXPECT_EQ(machine.calls.all(), lines{"AllocatePages 3 at 0x50000000"});
}

TEST_F(MoveImage, FallsBackToFirstFit) {
    // The preferred address can't be had, so the search starts at the minimum: 0x41000001 aligned
    // to 1 MiB gives 0x41100000.
    EXPECT_EQ(uefi_move_image(&address, 5000, 0x2001, 0x8f000000, MiB, 0x41000001), EFI_SUCCESS);
    EXPECT_EQ(memory_at(address, 5000), image);
    EXPECT_EQ(machine.memory.held(), (page_ledger{{0x41100000, 0x3000}}));
}

TEST_F(MoveImage, ReportsThatThereIsNoRoom) {
    EXPECT_EQ(uefi_move_image(&address, 5000, 5000, 0x8f000000, 0, 0x80000000), EFI_NOT_FOUND);
    // The caller can still find its image after a failure.
    EXPECT_EQ(address, old_home);
    EXPECT_EQ(machine.console.messages(),
              lines{"ERROR: Failed to allocate usable memory for kernel.\n"});
}

TEST_F(MoveImage, RefusesSenselessArguments) {
    EXPECT_EQ(uefi_move_image(nullptr, 5000, 5000, 0x50000000, 0, 0), EFI_INVALID_PARAMETER);
    EXPECT_EQ(uefi_move_image(&address, 0, 5000, 0x50000000, 0, 0), EFI_INVALID_PARAMETER);
    // The room to allocate must not be smaller than the image. As with the null address and the
    // empty image, this is found before any firmware call.
    EXPECT_EQ(uefi_move_image(&address, 5000, 4999, 0x50000000, 0, 0), EFI_INVALID_PARAMETER);
    EXPECT_EQ(machine.calls.all(), lines{});
}

} // namespace
