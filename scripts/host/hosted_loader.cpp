/*
 * Defines `boot_got` for a host process, with its heap entries pointing at variables that
 * `reset_hosted_heap` must set before anything is allocated.
 */
#include "scripts/host/hosted_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "boot/heap.h"
#include "decoder/crc32.h"
#include "image/got.h"

boot_got_entries boot_got = {
    .payload_end = nullptr,
    .heap_next = &boot_heap_next,
    .payload = nullptr,
    .heap_live_count = &boot_heap_live_count,
    .crc32_table = xzd_crc32_table,
    .heap_end = &boot_heap_end,
    .halt = nullptr,
    .spare = {},
    .heap_start = &boot_heap_start,
};

void reset_hosted_heap(uint32_t size) {
    constexpr phys_addr start = 0x30000000;
    // Static, so later resets reuse the mapping; MAP_FIXED_NOREPLACE would refuse to map the same
    // range twice.
    static void* const heap = mmap(to_pointer(start), boot_heap_size, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (heap == MAP_FAILED) {
        std::perror("cannot map the decoder's heap");
        std::abort();
    }
    // A nonzero fill exposes code that expects cleared memory.
    std::memset(heap, 0xa5, boot_heap_size);
    boot_heap_start = start;
    boot_heap_end = start + size;
    boot_heap_next = 0;
    boot_heap_live_count = 0;
}
