/*
 * Reserves the pool and RAM ranges of the host's address space at the first loan, then opens
 * blocks with lend() and closes them with take_back(). Pool memory is guarded by ASan's poison
 * alone. RAM has no access rights until a block is first lent, and is guarded by poison once it is
 * taken back.
 */
#include "tests/fake_firmware/host_memory.h"

#include <cerrno>
#include <cstring>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <system_error>

namespace fake {
namespace {

constexpr uint64_t largest_backed_block = 0x400000;

void check(bool succeeded) {
    if (!succeeded)
        throw std::system_error{errno, std::generic_category(), "no memory below 4 GiB"};
}

void map(phys_addr start, phys_addr end, int rights) {
    // A range already in use makes this throw. The address is compared because a kernel that does
    // not know the last flag may map elsewhere.
    check(mmap(to_pointer(start), end - start, rights,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1,
               0) == to_pointer(start));
}

void map_once() {
    static bool mapped = false;
    if (mapped) return;
    map(pool_start, pool_end, PROT_READ | PROT_WRITE);
    ASAN_POISON_MEMORY_REGION(to_pointer(pool_start), pool_end - pool_start);
    map(ram_start, ram_end, PROT_NONE); // Too large to poison.
    mapped = true;
}

bool is_backed(uint64_t address, uint64_t size) {
    return size <= largest_backed_block && ((address >= pool_start && address + size <= pool_end) ||
                                            (address >= ram_start && address + size <= ram_end));
}

} // namespace

void lend(uint64_t address, uint64_t size) {
    if (!is_backed(address, size)) return;
    map_once();
    void* const memory = to_pointer(address);
    if (address >= ram_start) check(mprotect(memory, size, PROT_READ | PROT_WRITE) == 0);
    // Must come before the fill, which ASan would otherwise report.
    ASAN_UNPOISON_MEMORY_REGION(memory, size);
    std::memset(memory, 0xa5, size);
}

void take_back(uint64_t address, uint64_t size) {
    if (is_backed(address, size)) ASAN_POISON_MEMORY_REGION(to_pointer(address), size);
}

} // namespace fake
