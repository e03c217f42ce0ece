// Writes the entries of TPM event logs, as the TCG PC Client Platform Firmware Profile has them.
#pragma once

#include "tests/harness/bytes.h"

namespace fake {

struct hash_algorithm {
    uint16_t id;
    uint16_t digest_size;
};

inline constexpr hash_algorithm sha1{0x0004, 20};
inline constexpr hash_algorithm sha256{0x000b, 32};

bytes tcg_1_2_event(uint32_t data_size);

// The first entry of a TCG 2 log.
bytes spec_id_event(const std::vector<hash_algorithm>& algorithms);

bytes tcg_2_event(const std::vector<hash_algorithm>& digests, uint32_t data_size,
                  uint32_t type = 0x0d);

bytes final_events_table(uint64_t count, const bytes& events);

} // namespace fake
