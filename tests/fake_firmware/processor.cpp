/*
 * Answers the stub's register reads from the fields of the current processor.
 */
#include "tests/fake_firmware/processor.h"

#include "tests/fake_firmware/journal.h"
#include "uefi/tables/cpu_registers.h"

using fake::processor;

uint32_t uefi_read_cpsr() {
    return processor::the().cpsr;
}

uint32_t uefi_read_sctlr() {
    return processor::the().sctlr;
}

uint32_t uefi_read_hsctlr() {
    // The low five bits are the mode, 0x1a being HYP. The default CPSR gives 0x13, SVC, and draws
    // the objection.
    if ((processor::the().cpsr & 0x1f) != 0x1a)
        ignore(fake::object("followed by a read of HSCTLR outside HYP mode"));
    return processor::the().hsctlr;
}

uint32_t uefi_read_id_mmfr0() {
    return processor::the().id_mmfr0;
}
