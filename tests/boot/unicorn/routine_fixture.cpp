/*
 * Runs one assembly routine at a time on a simulated core and checks what it leaves behind. An
 * image has to be placed first, since routine addresses and the return address derive from it.
 * Each call empties the core's trace and access log, so the returned trace and stores() speak of
 * the latest call alone.
 */
#include "tests/boot/unicorn/routine_fixture.h"

#include <algorithm>

#include "tests/harness/image.h"

void routine_fixture::place_image(uint32_t address) {
    static const bytes image = link_image({}, 0);
    image_address_ = address;
    // RAM is mapped in whole pages, so the start is rounded down: 0x80400123 would map from
    // 0x80400000.
    core.add_ram(address & ~0xfffU, 0x40000);
    core.load(address, image);
}

uint32_t routine_fixture::address_of(std::string_view symbol) const {
    return image_address_ + symbol_offset(symbol);
}

cp15_trace routine_fixture::call(std::string_view routine,
                                 std::initializer_list<core_register> preserved) {
    core.trace.clear();
    core.accesses.clear();
    core.set(pc, address_of(routine));
    // Returning to the image's first byte ends the run, so that address serves as a stop mark and
    // its code is not executed.
    core.set(lr, return_address());
    std::map<core_register, uint32_t> before;
    for (const core_register name : preserved) before[name] = core.get(name);

    // There is no RAM at sp, so any use of the stack is a fault.
    core.run_to(return_address());

    for (const auto& [name, value] : before)
        EXPECT_EQ(core.get(name), value) << routine << " changes r" << name;
    return core.trace;
}

cp15_trace routine_fixture::enable_caches(uint32_t kernel_address, uint32_t page_table) {
    core.set(r4, kernel_address);
    const cp15_trace trace = call("boot_enable_caches", {r4, r5, r7, r8, sp});
    EXPECT_TRUE(std::ranges::none_of(core.accesses, [=](const memory_access& access) {
        // The subtraction is unsigned, so an address below the table wraps to a huge value and one
        // comparison covers both ends.
        return access.is_store && access.address - page_table >= 0x4000;
    })) << "a store outside the page table";
    return trace;
}

cp15_trace routine_fixture::disable_caches() {
    const cp15_trace trace = call("boot_disable_caches", {r4, r5, r6, r7, r8, r10, r11, sp});
    EXPECT_EQ(stores(), 0U);
    return trace;
}

cp15_trace routine_fixture::sync_caches(uint32_t start, uint32_t end, bool deferred) {
    core.set(r0, start);
    core.set(r1, end);
    // The flag travels in bit 0 of the kernel address: 0x80008001 when deferred.
    core.set(r4, 0x80008000 | deferred);
    core.set(r10, 0xdead); // Or a routine could live on the 0 that the last one left.
    const cp15_trace trace = call("boot_sync_caches", {r4, r5, r6, r7, r8, sp});
    EXPECT_EQ(stores(), 0U);
    return trace;
}

size_t routine_fixture::stores() const {
    return std::ranges::count_if(core.accesses, &memory_access::is_store);
}
