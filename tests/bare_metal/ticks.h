#pragma once

#include <cstdint>

// The generic timer's count since reset, or 0 on a core without one. Under QEMU's -icount shift=0
// it ticks once in 16 instructions.
inline uint64_t read_ticks() {
    uint32_t id_pfr1 = 0;
    uint64_t cntvct = 0;
    asm("mrc p15, 0, %0, c0, c1, 1" : "=r"(id_pfr1));
    if (id_pfr1 >> 16 & 0xf) asm volatile("mrrc p15, 1, %Q0, %R0, c14" : "=r"(cntvct)::"memory");
    return cntvct;
}
