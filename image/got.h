// boot_got: the only absolute addresses that the image uses. The start-up road adds the load offset
// to each of them once; until then none is valid.
#pragma once

#include "support/address.h"

struct boot_got_entries {
    const uint8_t* payload_end; // Just past boot_payload_size.
    phys_addr* heap_next;
    const uint8_t* payload;
    int32_t* heap_live_count;
    uint32_t* crc32_table;
    phys_addr* heap_end;
    void (*halt)(const char* message);
    uint32_t* spare[2];
    phys_addr* heap_start;
};

static_assert(sizeof(boot_got_entries) == 10 * sizeof(void*));

extern "C" boot_got_entries boot_got;
