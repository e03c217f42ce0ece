/*
 * Reports the state in which the kernel was entered, then powers the machine off. demo_main
 * measures first, taking the ticks and the checksum of its own image, and only then prints the
 * registers and modes from entry_state. Last it tests what r2 points to, as a device tree and then
 * as a tag list, and hands a device tree on to report_device_tree.
 */
#include <libfdt.h>

#include "support/libfdt/stack_guard.h"
#include "support/processor.h"
#include "tests/bare_metal/cksum.h"
#include "tests/bare_metal/semihosting.h"
#include "tests/bare_metal/ticks.h"
#include "tests/demo_kernel/report.h"

// demo_main takes this by reference with C linkage, so whatever calls it has to lay out the fields
// in just this order.
struct entry_state {
    uint32_t r0, r1, r2;
    phys_addr pc;
    uint32_t size;
    uint32_t cpsr;
    uint32_t sctlr; // HSCTLR in HYP mode.
};

namespace {

const char* mode_name(uint32_t cpsr) {
    const uint32_t mode = cpsr & PSR_MODE_MASK;
    return mode == PSR_MODE_SVC ? "SVC" : mode == PSR_MODE_HYP ? "HYP" : "other";
}

const char* on_or_off(bool on) {
    return on ? "on" : "off";
}

bool is_tag_list(phys_addr address) {
    constexpr uint32_t first_tag = 0x54410001;
    // A tag starts with its size, and its type is the second word. The alignment is tested first,
    // so that no word is read from an odd address.
    return address % 4 == 0 && to_pointer<uint32_t>(address)[1] == first_tag;
}

} // namespace

extern "C" void demo_main(const entry_state& entry) {
    // Taken before the checksum and the printing, so that their time is not counted.
    const uint64_t ticks = read_ticks();

    // First of all, because binding libfdt changes one of our own words.
    const uint32_t checksum = cksum(to_pointer(entry.pc), entry.size);
    libfdt_bind_stack_guard();

    print("The demo kernel was entered with\n");
    print("  pc = %#x\n  r0 = %#x\n  r1 = %#x\n  r2 = %#x\n", entry.pc, entry.r0, entry.r1,
          entry.r2);
    print("  mode = %s\n  masked = %s%s%s\n", mode_name(entry.cpsr), entry.cpsr & PSR_A ? "A" : "",
          entry.cpsr & PSR_I ? "I" : "", entry.cpsr & PSR_F ? "F" : "");
    print("  mmu = %s\n  data cache = %s\n", on_or_off(entry.sctlr & SCTLR_M),
          on_or_off(entry.sctlr & SCTLR_C));
    print("  cksum = %u %u\n  ticks = %llu\n", checksum, entry.size, ticks);

    if (fdt_check_header(to_pointer(entry.r2)) == 0) {
        print("  parameters = device tree\n");
        report_device_tree(to_pointer(entry.r2));
    } else {
        print("  parameters = %s\n", is_tag_list(entry.r2) ? "tag list" : "unknown");
    }
    power_off();
}
