// The decompressor's heap: a bump allocator that starts over when its last block is released.
// It works only after the fix-up.
#pragma once

#include "support/address.h"

// For boot_got, through which they are used.
extern "C" {
extern phys_addr boot_heap_start;
extern phys_addr boot_heap_end;
extern phys_addr boot_heap_next; // 0 until the first request.
extern int32_t boot_heap_live_count;
}

// An 8-byte aligned block that is not cleared, or null. Once a request has not fitted, no other
// does until every block has been released.
void* boot_heap_alloc(int32_t size);

// Counts as one release, whatever the block is.
void boot_heap_release(void* block);
