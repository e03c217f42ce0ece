#include "uefi/tables/seed.h"

#include <cstring>

#include "support/integers.h"
#include "uefi/firmware/lookup.h"
#include "uefi/firmware/protocols/rng.h"
#include "uefi/text/console.h"

namespace {

constexpr uint32_t generated_size = 32;
constexpr uint32_t largest_earlier_seed = 512;
constexpr char16_t variable_name[] = u"RandomSeed";

struct seed_sources {
    efi_rng_protocol* generator;
    efi_uintn variable_size;
    uefi_seed_table* earlier;

    // An earlier seed of a size beyond reason is left alone.
    uint32_t earlier_size() const {
        return earlier && earlier->seed_size <= largest_earlier_seed ? earlier->seed_size : 0;
    }

    uint32_t table_size() const {
        return saturate_to_32_bits(uint64_t{variable_size} + (generator ? generated_size : 0) +
                                   earlier_size() + sizeof(uefi_seed_table));
    }
};

// Volatile, because the compiler may drop a plain store to memory that is not read again.
void wipe(void* memory, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) static_cast<volatile uint8_t*>(memory)[i] = 0;
}

efi_status read_variable(efi_uintn& size, uint8_t* data) {
    return runtime_services().GetVariable(variable_name, &QUARN_EFI_ENTROPY_TABLE_GUID, nullptr,
                                          &size, data);
}

efi_status append_generated(uefi_seed_table& table, efi_rng_protocol& generator) {
    uint8_t* const to = table.seed_bytes + table.seed_size;
    efi_status status = generator.GetRNG(&generator, &EFI_RNG_ALGORITHM_RAW, generated_size, to);
    if (status == EFI_UNSUPPORTED)
        status = generator.GetRNG(&generator, nullptr, generated_size, to);
    if (!failed(status)) table.seed_size += generated_size;
    return status;
}

// A seed must not serve twice, so it counts only once the variable is gone.
efi_status append_variable(uefi_seed_table& table, efi_uintn room) {
    uint8_t* const to = table.seed_bytes + table.seed_size;
    efi_uintn size = room;
    efi_status status = read_variable(size, to);
    if (!failed(status))
        status = runtime_services().SetVariable(variable_name, &QUARN_EFI_ENTROPY_TABLE_GUID, 0, 0,
                                                nullptr);
    if (failed(status))
        wipe(to, room);
    else
        table.seed_size += size;
    return status;
}

// Fails, as the last source did, if there is nothing new to give.
efi_status gather(uefi_seed_table& table, const seed_sources& sources) {
    efi_status status = EFI_SUCCESS;
    table.seed_size = 0;
    if (sources.generator) status = append_generated(table, *sources.generator);
    if (sources.variable_size != 0) status = append_variable(table, sources.variable_size);
    if (table.seed_size == 0) return failed(status) ? status : EFI_NOT_FOUND;

    if (const uint32_t size = sources.earlier_size()) {
        memcpy(table.seed_bytes + table.seed_size, sources.earlier->seed_bytes, size);
        table.seed_size += size;
    }
    return EFI_SUCCESS;
}

efi_status install_new_table(const seed_sources& sources) {
    auto table =
        pool_ptr<uefi_seed_table>::allocate(efi_memory_type::acpi_reclaim, sources.table_size());
    if (!table) {
        uefi_report(UEFI_WARNING "Failed to allocate memory for RNG seed.\n");
        return table.status();
    }

    efi_status status = gather(*table, sources);
    if (!failed(status)) status = table.install_as_table(QUARN_EFI_ENTROPY_TABLE_GUID);
    if (failed(status)) {
        wipe(table.get(), table.size());
        table.release();
        uefi_report(UEFI_WARNING "Failed to obtain seed from EFI_RNG_PROTOCOL or EFI variable\n");
        return status;
    }
    table.leave_to_kernel();
    return EFI_SUCCESS;
}

} // namespace

efi_status uefi_install_seed_table() {
    const auto generator = locate_protocol<efi_rng_protocol>();
    efi_uintn variable_size = 0;
    ignore(read_variable(variable_size, nullptr));
    if (!generator && variable_size == 0) return generator.status();

    const seed_sources sources{
        .generator = generator ? generator.get() : nullptr,
        .variable_size = variable_size,
        .earlier =
            static_cast<uefi_seed_table*>(uefi_find_config_table(QUARN_EFI_ENTROPY_TABLE_GUID)),
    };
    if (auto status = install_new_table(sources); failed(status)) {
        if (sources.earlier) uefi_report(UEFI_WARNING "Retaining bootloader-supplied seed only");
        return status;
    }

    if (const uint32_t size = sources.earlier_size()) {
        wipe(sources.earlier->seed_bytes, size);
        ignore(boot_services().FreePool(sources.earlier));
    }
    return EFI_SUCCESS;
}

efi_status uefi_rng_fill(uint32_t size, uint8_t* buffer) {
    const auto generator = locate_protocol<efi_rng_protocol>();
    if (!generator) return generator.status();
    return generator->GetRNG(generator.get(), nullptr, size, buffer);
}
