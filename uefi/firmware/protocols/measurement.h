// Measured boot: the TCG EFI Protocol Specification, and its twin for confidential computing.
#pragma once

#include "uefi/firmware/guid.h"
#include "uefi/firmware/types.h"

enum class efi_event_log_format : uint32_t { tcg_1_2 = 1, tcg_2 = 2 };

// An event to be logged, EFI_TCG2_EVENT or EFI_CC_EVENT. Its data follow.
struct [[gnu::packed]] efi_tcg2_event {
    uint32_t Size; // With the data.
    struct [[gnu::packed]] {
        uint32_t HeaderSize;
        uint16_t HeaderVersion;
        uint32_t PCRIndex; // MrIndex for confidential computing.
        uint32_t EventType;
    } Header;
};

EFI_ASSERT_SIZE(efi_tcg2_event, 18);

// The members that both protocols begin with.
struct efi_measurement_services {
    efi_unused GetCapability;
    efi_status (*GetEventLog)(efi_measurement_services*, efi_event_log_format,
                              efi_physical_address* location, efi_physical_address* last_entry,
                              efi_boolean* truncated);
    efi_status (*HashLogExtendEvent)(efi_measurement_services*, uint64_t flags,
                                     efi_physical_address data, uint64_t size, efi_tcg2_event*);
};

struct efi_tcg2_protocol : efi_measurement_services {
    static constexpr efi_guid guid = "607f766c-7455-42be-930b-e4d76db2720f"_guid;
};

struct efi_cc_measurement_protocol : efi_measurement_services {
    static constexpr efi_guid guid = "96751a3d-72f4-41a6-a794-ed5d0e67ae6b"_guid;

    efi_status (*MapPcrToMrIndex)(efi_cc_measurement_protocol*, uint32_t pcr, uint32_t* mr_index);
};

EFI_ASSERT_SIZE(efi_measurement_services, 12);
EFI_ASSERT_SIZE(efi_cc_measurement_protocol, 16);

constexpr efi_guid EFI_TCG2_FINAL_EVENTS_TABLE_GUID = "1e2ed096-30e2-4254-bd89-863bbef82325"_guid;
constexpr efi_guid EFI_CC_FINAL_EVENTS_TABLE_GUID = "dd4a4648-2de7-4665-964d-21d9ef5fb446"_guid;

// The events logged since the first call of GetEventLog follow, in the TCG 2 format.
struct [[gnu::packed]] efi_final_events_table {
    uint64_t Version;
    uint64_t NumberOfEvents;
};
