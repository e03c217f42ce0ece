// Device trees for the memory-start check, which must stay inside the tree and give an address
// that the start-up road can use.
#include <libfdt.h>

#include "boot/memory_start.h"
#include "tests/fuzz/require.h"
#include "tests/harness/exact_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < sizeof(fdt_header)) return 0;

    // A boot loader passes no size, so the one in the header has to be true.
    const exact_buffer tree{{input, size}};
    fdt_set_totalsize(tree.data(), size);

    // Not on a 2 MiB boundary, so that it cannot be mistaken for a bank's start.
    constexpr phys_addr estimate = 0x48001000;
    const phys_addr start = boot_find_memory_start(estimate, tree.data());
    require(start == estimate || start % 0x200000 == 0, "a bank's start is rounded to 2 MiB");
    return 0;
}
