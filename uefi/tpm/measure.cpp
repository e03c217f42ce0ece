#include "uefi/tpm/measure.h"

#include <cstring>

#include "uefi/firmware/lookup.h"
#include "uefi/firmware/protocols/measurement.h"
#include "uefi/text/console.h"
#include "uefi/tpm/events.h"

namespace {

// Holds its text, not a pointer to it, which would be an absolute address.
struct event_row {
    uint32_t pcr_index;
    uint32_t event_tag;
    uint32_t description_size = 0;
    char description[52] = {};

    consteval event_row(uint32_t pcr, uint32_t tag, const char* text)
        : pcr_index(pcr), event_tag(tag) {
        do {
            description[description_size++] = *text;
        } while (*text++ != '\0');
    }
};

// By uefi_event_number.
constexpr event_row uefi_measure_event[] = {
    {9, 0x8f3b22ec, "Quarn initrd"},
    {9, 0x8f3b22ed, "LOADED_IMAGE::LoadOptions"},
};

// Pool memory is aligned, even though most of the fields are not.
struct [[gnu::packed, gnu::aligned(4)]] event_record {
    efi_tcg2_event event;
    tcg_tagged_event tag;
    char description[];
};

constexpr uint32_t description_offset = offsetof(event_record, description);
static_assert(description_offset == 26);

efi_status extend(efi_measurement_services& services, uint32_t register_index, const event_row& row,
                  phys_addr data, uint32_t size) {
    const auto record = pool_ptr<event_record>::allocate(efi_memory_type::loader_data,
                                                         description_offset + row.description_size);
    if (!record) return record.status();

    record->event = {.Size = record.size(),
                     .Header = {.HeaderSize = sizeof(record->event.Header),
                                .HeaderVersion = 1,
                                .PCRIndex = register_index,
                                .EventType = EV_EVENT_TAG}};
    record->tag = {.taggedEventID = row.event_tag, .taggedEventDataSize = row.description_size};
    memcpy(record->description, row.description, row.description_size);
    return services.HashLogExtendEvent(&services, 0, data, size, &record->event);
}

} // namespace

efi_status uefi_measure_into_pcr(phys_addr data, uint32_t size, uefi_event_number event) {
    const event_row& row = uefi_measure_event[event];
    efi_status status = EFI_SUCCESS;

    if (auto* tcg2 = locate_protocol<efi_tcg2_protocol>().get()) {
        status = extend(*tcg2, row.pcr_index, row, data, size);
    } else if (auto* cc = locate_protocol<efi_cc_measurement_protocol>().get()) {
        uint32_t mr_index = 0;
        status = cc->MapPcrToMrIndex(cc, row.pcr_index, &mr_index);
        if (!failed(status)) status = extend(*cc, mr_index, row, data, size);
    } else {
        return EFI_UNSUPPORTED;
    }

    if (failed(status))
        uefi_report(UEFI_WARNING "Failed to measure data for event %d: 0x%lx\n", event, status);
    return status;
}
