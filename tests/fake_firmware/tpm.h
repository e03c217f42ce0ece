// Measured boot, through the TCG2 protocol or its twin for confidential computing.
#pragma once

#include <map>
#include <string>

#include "tests/harness/bytes.h"
#include "uefi/firmware/protocols/measurement.h"

namespace fake {

enum log_format : uint32_t { tcg_1_2 = 1, tcg_2 = 2 };

struct measurement {
    bytes data;
    bytes event; // The whole record that came with them.

    bool operator==(const measurement&) const = default;
};

class tpm : public efi_cc_measurement_protocol {
public:
    // "tcg2" or "cc-measurement".
    explicit tpm(std::string protocol = "tcg2");

    // The log starts at an odd address and ends with its last byte.
    void offer_log(log_format format, const bytes& earlier_entries, const bytes& last_entry);

    struct log_addresses {
        uint64_t start;
        uint64_t last_entry;
    };

    std::map<uint32_t, log_addresses> logs; // By format.
    std::vector<measurement> measurements;

private:
    efi_status get_event_log(efi_event_log_format format, efi_physical_address* start,
                             efi_physical_address* last_entry, efi_boolean* truncated);
    efi_status hash_log_extend_event(uint64_t flags, efi_physical_address data, uint64_t size,
                                     efi_tcg2_event* event);
    efi_status map_pcr_to_mr_index(uint32_t pcr, uint32_t* mr_index);

    std::string protocol_;
};

} // namespace fake
