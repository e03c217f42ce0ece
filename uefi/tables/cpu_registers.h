// The processor registers that the stub reads. The host tests supply their own.
#pragma once

#include <cstdint>

extern "C" {
uint32_t uefi_read_cpsr();
uint32_t uefi_read_sctlr();
uint32_t uefi_read_hsctlr(); // In HYP mode only.
uint32_t uefi_read_id_mmfr0();
}
