#include "uefi/tables/cpu_mode.h"

#include "support/processor.h"
#include "uefi/firmware/pool.h"
#include "uefi/tables/cpu_registers.h"
#include "uefi/text/console.h"

uefi_cpu_mode_table* uefi_cpu_mode_table_ptr = nullptr;

namespace {

bool is_hyp_mode(uint32_t cpsr) {
    return (cpsr & PSR_MODE_MASK) == PSR_MODE_HYP;
}

uint32_t read_control_register(uint32_t cpsr) {
    return is_hyp_mode(cpsr) ? uefi_read_hsctlr() : uefi_read_sctlr();
}

// The field is signed, and 5 is the first value with the long-descriptor format.
bool has_long_descriptors() {
    const uint32_t vmsa = uefi_read_id_mmfr0() & ID_MMFR0_VMSA;
    return vmsa >= 5 && vmsa <= 7;
}

} // namespace

efi_status uefi_check_cpu_features() {
    const uint32_t cpsr = uefi_read_cpsr();
    const uint32_t sctlr = read_control_register(cpsr);
    uefi_report(UEFI_INFO "Entering in %s mode with MMU %sabled\n",
                is_hyp_mode(cpsr) ? "HYP" : "SVC", sctlr & SCTLR_M ? "en" : "dis");

    auto table = pool_ptr<uefi_cpu_mode_table>::allocate(efi_memory_type::loader_data);
    if (!table) {
        uefi_report(UEFI_ERROR "allocate_pool() failed\n");
        return table.status();
    }
    table->entry_cpsr = cpsr;
    table->entry_sctlr = sctlr;
    if (auto status = table.install_as_table(QUARN_EFI_CPU_MODE_TABLE_GUID); failed(status)) {
        uefi_report(UEFI_ERROR "install_configuration_table() failed\n");
        return status;
    }

    if (!has_long_descriptors()) {
        uefi_report(UEFI_ERROR "This LPAE kernel is not supported by your CPU\n");
        return EFI_UNSUPPORTED;
    }
    uefi_cpu_mode_table_ptr = table.get();
    table.leave_to_kernel();
    return EFI_SUCCESS;
}

void uefi_note_cpu_state_at_exit() {
    const uint32_t cpsr = uefi_read_cpsr();
    uefi_cpu_mode_table_ptr->exit_cpsr = cpsr;
    uefi_cpu_mode_table_ptr->exit_sctlr = read_control_register(cpsr);
}
