// The decompressor's heap. It never touches its memory, so these heaps are only addresses.
#include "boot/heap.h"

#include <gtest/gtest.h>

namespace {

constexpr phys_addr start = 0x80001000;
constexpr phys_addr refused = 0;

void fresh_heap(phys_addr first = start, uint32_t size = 0x10000) {
    boot_heap_start = first;
    boot_heap_end = first + size;
    boot_heap_next = 0;
    boot_heap_live_count = 0;
}

// In full, so that an address beyond 4 GiB cannot pass for one below.
uintptr_t request(int32_t size) {
    return reinterpret_cast<uintptr_t>(boot_heap_alloc(size));
}

TEST(Heap, BlocksFollowEachOtherAtMultiplesOfEight) {
    fresh_heap(start + 4);
    EXPECT_EQ(request(1), start + 8);
    EXPECT_EQ(request(8), start + 16);
    EXPECT_EQ(request(9), start + 24);
    EXPECT_EQ(request(0), start + 40);
    EXPECT_EQ(request(0), start + 40);
    EXPECT_EQ(boot_heap_live_count, 5);
}

TEST(Heap, ABlockMustEndBelowTheHeapsEnd) {
    fresh_heap();
    EXPECT_EQ(request(0x10000), refused);
    fresh_heap();
    EXPECT_EQ(request(0xffff), start);
}

TEST(Heap, ANegativeSizeIsRefusedAndChangesNothing) {
    fresh_heap();
    ASSERT_EQ(request(20), start);
    EXPECT_EQ(request(-1), refused);
    EXPECT_EQ(request(INT32_MIN), refused);
    EXPECT_EQ(boot_heap_next, start + 20);
    EXPECT_EQ(boot_heap_live_count, 1);
}

TEST(Heap, MemoryComesBackOnlyWithTheLastRelease) {
    fresh_heap();
    void* first = boot_heap_alloc(8);
    boot_heap_release(boot_heap_alloc(8));
    EXPECT_EQ(request(8), start + 16);

    boot_heap_release(first);
    boot_heap_release(nullptr); // Counts like any other.
    EXPECT_EQ(boot_heap_live_count, 0);
    EXPECT_EQ(boot_heap_next, start);
    EXPECT_EQ(request(8), start);
}

TEST(Heap, ARequestThatDoesNotFitClosesTheHeapUntilItIsEmpty) {
    constexpr phys_addr high_start = 0xfffe0000;
    const struct {
        const char* name;
        int32_t size;
    } requests[] = {
        {"ends at the heap's end", 0x10000 - 8},
        {"ends where rounding up would wrap", 0x20000 - 8 - 3},
        {"ends at 4 GiB, which wraps to the mark of an unused heap", 0x20000 - 8},
        {"ends past 4 GiB", 0x30000},
        {"the largest", INT32_MAX},
    };
    for (const auto& [name, size] : requests) {
        SCOPED_TRACE(name);
        fresh_heap(high_start);
        void* held = boot_heap_alloc(8);
        EXPECT_EQ(request(size), refused);
        EXPECT_EQ(request(1), refused);
        EXPECT_EQ(boot_heap_live_count, 1);

        boot_heap_release(held);
        EXPECT_EQ(request(1), high_start);
    }
}

} // namespace
