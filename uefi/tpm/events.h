// The event formats of the TCG PC Client Platform Firmware Profile. A log has no alignment, and the
// MMU may be off, so all of them are packed.
#pragma once

#include "support/bytes.h"

inline constexpr uint32_t EV_NO_ACTION = 3;
inline constexpr uint32_t EV_EVENT_TAG = 6;

// An entry of a TCG 1.2 log. Its data follow.
struct [[gnu::packed]] tcg_pcr_event {
    unaligned_le32 PCRIndex;
    unaligned_le32 EventType;
    uint8_t Digest[20];
    unaligned_le32 EventSize;
};

// An entry of a TCG 2 log. There follow the digests, each a 16-bit algorithm ID and its bytes, then
// a 32-bit EventSize and the data.
struct [[gnu::packed]] tcg_pcr_event2 {
    unaligned_le32 PCRIndex;
    unaligned_le32 EventType;
    unaligned_le32 DigestCount;
};

struct [[gnu::packed]] tcg_algorithm_size {
    uint16_t algorithmId;
    uint16_t digestSize;
};

// The first entry of a TCG 2 log, which tells the sizes of the digests in all the others.
struct [[gnu::packed]] tcg_spec_id_event {
    tcg_pcr_event header;
    char signature[16];
    unaligned_le32 platformClass;
    uint8_t specVersionMinor, specVersionMajor, specErrata, uintnSize;
    unaligned_le32 numberOfAlgorithms;
    tcg_algorithm_size digestSizes[];
};

static_assert(sizeof(tcg_pcr_event) == 32 && sizeof(tcg_spec_id_event) == 60);

// The data of an EV_EVENT_TAG event.
struct [[gnu::packed]] tcg_tagged_event {
    uint32_t taggedEventID;
    uint32_t taggedEventDataSize;
};
