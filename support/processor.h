// Bits of the program status and system control registers (ARM Architecture Reference Manual,
// ARMv7-A and ARMv7-R edition), for C++ and assembly.
#pragma once

#include "support/shared_constant.h"

SHARED_CONSTANT(PSR_MODE_MASK, 0x1f);
SHARED_CONSTANT(PSR_MODE_SVC, 0x13);
SHARED_CONSTANT(PSR_MODE_HYP, 0x1a);
SHARED_CONSTANT(PSR_PRIVILEGED, 0x03); // Every mode but user mode has one of these bits set.
SHARED_CONSTANT(PSR_F, 1 << 6);
SHARED_CONSTANT(PSR_I, 1 << 7);
SHARED_CONSTANT(PSR_A, 1 << 8);

// HSCTLR has the same bits where it has them at all.
SHARED_CONSTANT(SCTLR_M, 1 << 0);       // MMU or protection unit
SHARED_CONSTANT(SCTLR_A, 1 << 1);       // alignment checks
SHARED_CONSTANT(SCTLR_C, 1 << 2);       // data cache
SHARED_CONSTANT(SCTLR_W, 1 << 3);       // write buffer
SHARED_CONSTANT(SCTLR_P, 1 << 4);       // 32-bit exception handlers
SHARED_CONSTANT(SCTLR_D, 1 << 5);       // 32-bit data addresses, before ARMv7
SHARED_CONSTANT(SCTLR_CP15BEN, 1 << 5); // CP15 barriers, from ARMv7 on
SHARED_CONSTANT(SCTLR_ITD, 1 << 7);     // IT instruction disabled
SHARED_CONSTANT(SCTLR_SED, 1 << 8);     // SETEND instruction disabled
SHARED_CONSTANT(SCTLR_I, 1 << 12);      // instruction cache
SHARED_CONSTANT(SCTLR_RR, 1 << 14);     // round-robin replacement
SHARED_CONSTANT(SCTLR_WXN, 1 << 19);    // writable implies execute-never
SHARED_CONSTANT(SCTLR_UWXN, 1 << 20);   // the same for what user mode can write
SHARED_CONSTANT(SCTLR_U, 1 << 22);      // unaligned access
SHARED_CONSTANT(SCTLR_TRE, 1 << 28);    // TEX remap
SHARED_CONSTANT(SCTLR_TE, 1 << 30);     // exceptions taken in Thumb state

SHARED_CONSTANT(ID_MMFR0_VMSA, 0xf);
