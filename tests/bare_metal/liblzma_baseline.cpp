// What scripts/bench compares the boot with: liblzma decoding the same stream on the same bare
// processor. Only the call itself is counted.
#include <cstring>
#include <lzma.h>

#include "support/address.h"
#include "support/integers.h"
#include "tests/bare_metal/cksum.h"
#include "tests/bare_metal/semihosting.h"
#include "tests/bare_metal/ticks.h"

namespace {

// scripts/bench loads the stream here. The decoder stops at its end.
constexpr phys_addr stream = 0x41000000;
constexpr phys_addr output = 0x48000000;
constexpr phys_addr heap = 0x50000000;

phys_addr heap_next = heap;

} // namespace

extern "C" void* malloc(size_t size) {
    void* block = to_pointer(heap_next);
    heap_next += align_up(size, 8);
    return block;
}

extern "C" void* calloc(size_t count, size_t size) {
    return memset(malloc(count * size), 0, count * size);
}

extern "C" void free(void* /*block*/) {}

extern "C" void run_baseline() {
    uint64_t memory_limit = UINT64_MAX;
    size_t used = 0;
    size_t size = 0;

    const uint64_t before = read_ticks();
    const lzma_ret result =
        lzma_stream_buffer_decode(&memory_limit, 0, nullptr, to_pointer(stream), &used,
                                  output - stream, to_pointer(output), &size, heap - output);
    const uint64_t ticks = read_ticks() - before;

    if (result != LZMA_OK) print("liblzma failed with %d\n", result);
    print("cksum = %u %u\nticks = %llu\n", cksum(to_pointer(output), size), size, ticks);
    power_off();
}
