// Damaged trees, from which the stub must either build the kernel's tree or fail to.
//
// The input is a "dtb=" file, whole.
#include <cstring>
#include <libfdt.h>
#include <sys/mman.h>

#include "support/integers.h"
#include "tests/fuzz/require_clean.h"
#include "uefi/exit/device_tree.h"

namespace {

constexpr size_t longest_input = 64 * KiB;
constexpr char cmdline[] = "console=ttyAMA0";

// ASan does not see what libfdt itself reads, so the tree ends where the mapped memory does.
uint8_t* copy_before_a_hole(const uint8_t* input, size_t size) {
    static uint8_t* const hole = [] {
        void* room = mmap(nullptr, longest_input + UINT32_MAX, PROT_NONE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        require(mprotect(room, longest_input, PROT_READ | PROT_WRITE) == 0, "the host has memory");
        return static_cast<uint8_t*>(room) + longest_input;
    }();
    return static_cast<uint8_t*>(std::memcpy(hole - align_up(size, 8), input, size));
}

void try_source(const uefi_fdt_source& source) {
    const page_block built = uefi_build_fdt(source, cmdline);
    require(built || built.status() == EFI_LOAD_ERROR, "a failure is one of construction");
    if (!built) return;

    const void* const tree = built.data();
    require(fdt_check_header(tree) == 0 && fdt_totalsize(tree) <= built.size(),
            "the new tree has a sound header");
    require(fdt_num_mem_rsv(tree) == 0, "it has no reservations");

    const auto* bootargs = static_cast<const char*>(
        fdt_getprop(tree, fdt_path_offset(tree, "/chosen"), "bootargs", nullptr));
    require(bootargs && std::strcmp(bootargs, cmdline) == 0, "it holds the command line");
    require(!failed(uefi_set_fdt_memory_map(built.data(), {})), "it takes the memory map");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < sizeof(fdt_header) || size > longest_input) return 0;

    const fake::machine machine;
    uint8_t* const tree = copy_before_a_hole(input, size);
    const uefi_fdt_source source{.tree = tree, .size = static_cast<uint32_t>(size), .file = {}};
    try_source(source);

    // Or hardly an input that has lost or gained bytes would get past its header.
    if (fdt_totalsize(tree) != size) {
        fdt_set_totalsize(tree, size);
        try_source(source);
    }
    require_clean(machine);
    return 0;
}
