/*
 * Joins little-endian fields, filler digests and sized filler data into the entries of both log
 * formats and into the table of final events.
 */
#include "tests/fake_firmware/event_logs.h"

namespace fake {
namespace {

bytes with_size(const bytes& data) {
    return join({le32(data.size()), data});
}

} // namespace

bytes tcg_1_2_event(uint32_t data_size) {
    return join({le32(4), le32(0x0d), bytes(20, 0x1d), with_size(bytes(data_size, 0xda))});
}

bytes spec_id_event(const std::vector<hash_algorithm>& algorithms) {
    const bytes class_and_version{0, 0, 0, 0, 0, 2, 0, 1};
    const bytes no_vendor_info{0};
    // The algorithms are copied as they lie in memory, so hash_algorithm must stay two 16-bit
    // fields, id before size.
    const bytes data =
        join({bytes_of("Spec ID Event03", 16), class_and_version, le32(algorithms.size()),
              bytes_of(algorithms.data(), algorithms.size()), no_vendor_info});
    return join({le32(0), le32(3), bytes(20, 0), with_size(data)});
}

// With one SHA-256 digest and 10 bytes of data: 12 + 2 + 32 + 4 + 10 = 60 bytes.
bytes tcg_2_event(const std::vector<hash_algorithm>& digests, uint32_t data_size, uint32_t type) {
    bytes event = join({le32(4), le32(type), le32(digests.size())});
    for (const auto [id, size] : digests) event = join({event, le16(id), bytes(size, 0x1d)});
    return join({event, with_size(bytes(data_size, 0xda))});
}

bytes final_events_table(uint64_t count, const bytes& events) {
    return join({le64(1), le64(count), events});
}

} // namespace fake
