#include "boot/heap.h"

#include "image/got.h"
#include "support/integers.h"

phys_addr boot_heap_start;
phys_addr boot_heap_end;
phys_addr boot_heap_next;
int32_t boot_heap_live_count;

void* boot_heap_alloc(int32_t size) {
    if (size < 0) return nullptr;

    phys_addr& next = *boot_got.heap_next;
    const auto block = align_up<uint64_t>(next != 0 ? next : *boot_got.heap_start, 8);
    next = saturate_to_32_bits(block + size);
    if (next >= *boot_got.heap_end) return nullptr;

    ++*boot_got.heap_live_count;
    return to_pointer(static_cast<phys_addr>(block));
}

void boot_heap_release(void* /*block*/) {
    if (--*boot_got.heap_live_count == 0) *boot_got.heap_next = *boot_got.heap_start;
}
