// The loader's fatal exits. They use no variable, so they work before the fix-up too.
#pragma once

#include <cstdint>

extern "C" {

// Spins for ever, with the interrupt masks, the caches and the MMU as they are.
[[noreturn]] void boot_halt(const char* message);

[[noreturn]] void boot_report_division_by_zero();

// For a kernel that, alone or with the relocated image behind it, would end beyond 4 GiB.
[[noreturn]] void boot_report_address_overflow();

// For a failed check inside libfdt. The three words are whatever the check left behind.
[[noreturn]] void boot_report_buffer_overflow(uint32_t, uint32_t, uint32_t);
}
