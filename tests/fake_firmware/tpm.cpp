/*
 * Plays the measurement protocol under either of its names. Tests offer event logs, which the stub
 * finds through GetEventLog, and each measurement that succeeds is copied for the tests to
 * inspect.
 */
#include "tests/fake_firmware/tpm.h"

#include "support/bytes.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/pool.h"

namespace fake {

// By position, not by name, which checks the order of the stub's declaration.
tpm::tpm(std::string protocol)
    : efi_cc_measurement_protocol{{nullptr, thunks<&tpm::get_event_log>::method,
                                   thunks<&tpm::hash_log_extend_event>::method},
                                  thunks<&tpm::map_pcr_to_mr_index>::method},
      protocol_(std::move(protocol)) {
    handles::the().add({"tpm", {}, {{protocol_, this}}});
}

void tpm::offer_log(log_format format, const bytes& earlier_entries, const bytes& last_entry) {
    // The two parts are laid end to end, so with 100 bytes of earlier entries the last one begins
    // 100 bytes after the start. The pool keeps the copy, so the stub may not free it. Offering
    // the same format again replaces the addresses.
    const phys_addr start = address_of(pool::the().keep(join({earlier_entries, last_entry}), 1));
    logs[format] = {start, start + earlier_entries.size()};
}

efi_status tpm::get_event_log(efi_event_log_format format, efi_physical_address* start,
                              efi_physical_address* last_entry, efi_boolean* truncated) {
    const auto number = static_cast<uint32_t>(format);
    if (auto status = enter("GetEventLog", protocol_, number); failed(status)) return status;
    // A format that no test offered is refused, and the outputs stay untouched.
    if (!logs.contains(number)) return EFI_INVALID_PARAMETER;
    *start = logs[number].start;
    *last_entry = logs[number].last_entry;
    *truncated = false;
    return EFI_SUCCESS;
}

efi_status tpm::hash_log_extend_event(uint64_t flags, efi_physical_address data, uint64_t size,
                                      efi_tcg2_event* event) {
    if (auto status = enter("HashLogExtendEvent", protocol_); failed(status)) return status;
    if (flags != 0 || data == 0) return object("not a plain measurement of some data");
    const auto* record = reinterpret_cast<const uint8_t*>(event);
    // The record begins with its own size in 32 bits, which counts the whole record. Both parts
    // are copied, so the stub may reuse or free its buffers afterwards.
    measurements.push_back({bytes_of(to_pointer(data), size), bytes_of(record, load_le32(record))});
    return EFI_SUCCESS;
}

// There are fewer registers than PCRs: PCRs 8 to 15 share register 3.
efi_status tpm::map_pcr_to_mr_index(uint32_t pcr, uint32_t* mr_index) {
    if (auto status = enter("MapPcrToMrIndex", pcr); failed(status)) return status;
    if (protocol_ == "tcg2") return object("TCG2 has another function in this place");
    *mr_index = pcr >= 8 ? 3 : 2;
    // PCR 7 gives 2, and PCR 9 gives 3.
    return EFI_SUCCESS;
}

} // namespace fake
