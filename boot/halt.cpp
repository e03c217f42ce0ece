#include "boot/halt.h"

#include "boot/console.h"

void boot_halt(const char* message) {
    boot_console_write("\n\n");
    boot_console_write(message);
    boot_console_write("\n\n -- System halted");
    for (;;) asm volatile(""); // C++ may assume that an empty loop ends.
}

void boot_report_division_by_zero() {
    boot_halt("Attempting division by 0!");
}

void boot_report_address_overflow() {
    boot_halt("Kernel does not fit below 4 GiB");
}

void boot_report_buffer_overflow(uint32_t, uint32_t, uint32_t) {
    boot_halt("detected buffer overflow");
}
