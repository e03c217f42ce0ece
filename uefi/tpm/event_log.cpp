// The firmware tells where its log and the last entry begin, but not where they end.
#include "uefi/tpm/event_log.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "support/address.h"
#include "support/bytes.h"
#include "support/integers.h"
#include "uefi/firmware/lookup.h"
#include "uefi/text/console.h"
#include "uefi/tpm/events.h"

namespace {

using enum efi_event_log_format;

bool is_valid(const tcg_spec_id_event& spec) {
    return spec.header.PCRIndex == 0 && spec.header.EventType == EV_NO_ACTION &&
           std::ranges::count(spec.header.Digest, 0) == sizeof(spec.header.Digest) &&
           memcmp(spec.signature, "Spec ID Event03", sizeof(spec.signature)) == 0 &&
           spec.numberOfAlgorithms != 0;
}

std::optional<uint32_t> digest_size(const tcg_spec_id_event& spec, uint16_t algorithm) {
    for (uint32_t i = 0; i < spec.numberOfAlgorithms; ++i)
        if (spec.digestSizes[i].algorithmId == algorithm) return +spec.digestSizes[i].digestSize;
    return std::nullopt;
}

// 0 if the event cannot be sized.
uint64_t tcg2_event_size(phys_addr start, phys_addr log) {
    const auto& spec = *to_pointer<const tcg_spec_id_event>(log);
    const auto& event = *to_pointer<const tcg_pcr_event2>(start);
    if (!is_valid(spec) || event.DigestCount != spec.numberOfAlgorithms) return 0;

    uint64_t size = sizeof(event);
    for (uint32_t i = 0; i < event.DigestCount; ++i) {
        const auto digest = digest_size(spec, load_le16(to_pointer(start + size)));
        if (!digest) return 0;
        size += sizeof(uint16_t) + *digest;
        if (!fits_32_bits(start + size)) return size; // Too large already, and unreadable.
    }

    const uint32_t data_size = load_le32(to_pointer(start + size));
    if (event.EventType == 0 && data_size == 0) return 0;
    return size + sizeof(data_size) + data_size;
}

uint64_t size_of_log(efi_event_log_format format, phys_addr log, phys_addr last_entry) {
    if (last_entry == 0) return 0;
    const uint64_t before_last = last_entry - log;
    if (format == tcg_2) return before_last + tcg2_event_size(last_entry, log);
    return before_last + sizeof(tcg_pcr_event) + to_pointer<tcg_pcr_event>(last_entry)->EventSize;
}

uint64_t size_of_final_events(const efi_final_events_table& table, phys_addr log) {
    const phys_addr first = address_of(&table + 1);
    uint64_t total = 0;
    for (auto left = static_cast<int32_t>(table.NumberOfEvents); left > 0; --left) {
        const uint64_t size = tcg2_event_size(first + total, log);
        total += size;
        if (size == 0 || !fits_32_bits(first + total)) break;
    }
    return total;
}

// False if the firmware has no log in this format.
bool copy_log(efi_measurement_services& services, efi_event_log_format format,
              const efi_guid* final_events_guid) {
    efi_physical_address location = 0;
    efi_physical_address last_entry = 0;
    efi_boolean truncated = false;
    if (failed(services.GetEventLog(&services, format, &location, &last_entry, &truncated)) ||
        location == 0)
        return false;

    const void* final_events =
        final_events_guid ? uefi_find_config_table(*final_events_guid) : nullptr;
    uefi_copy_event_log_table(format, location, last_entry,
                              static_cast<const efi_final_events_table*>(final_events));
    return true;
}

} // namespace

void uefi_collect_event_log() {
    if (const auto tcg2 = locate_protocol<efi_tcg2_protocol>()) {
        if (!copy_log(*tcg2, tcg_2, &EFI_TCG2_FINAL_EVENTS_TABLE_GUID))
            copy_log(*tcg2, tcg_1_2, nullptr);
    } else if (const auto cc = locate_protocol<efi_cc_measurement_protocol>()) {
        copy_log(*cc, tcg_2, &EFI_CC_FINAL_EVENTS_TABLE_GUID);
    }
}

void uefi_copy_event_log_table(efi_event_log_format format_version, efi_physical_address location,
                               efi_physical_address last_entry,
                               const efi_final_events_table* final_events) {
    if (!fits_32_bits(location) || !fits_32_bits(last_entry)) return;
    if (last_entry != 0 && last_entry < location) return;

    const auto log = static_cast<phys_addr>(location);
    const uint64_t log_size = size_of_log(format_version, log, static_cast<phys_addr>(last_entry));
    const uint64_t table_size = sizeof(uefi_event_log_table) + log_size;
    const uint64_t final_size = final_events ? size_of_final_events(*final_events, log) : 0;
    if (location + log_size > uint64_t{highest_address} + 1 || !fits_32_bits(table_size) ||
        !fits_32_bits(final_size))
        return;

    auto table =
        pool_ptr<uefi_event_log_table>::allocate(efi_memory_type::acpi_reclaim, table_size);
    if (!table) {
        uefi_report(UEFI_ERROR "Unable to allocate memory for event log\n");
        return;
    }
    memset(table.get(), 0, table.size());
    table->log_size = log_size;
    table->final_events_bytes = final_size;
    table->format_version = static_cast<uint8_t>(format_version);
    memcpy(table->log_bytes, to_pointer(log), table->log_size);

    if (!failed(table.install_as_table(QUARN_EFI_MEASURED_BOOT_LOG_GUID))) table.leave_to_kernel();
}
