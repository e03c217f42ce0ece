#include "support/libfdt/tree_safety.h"

#include <libfdt.h>

#include "support/bytes.h"

bool libfdt_can_walk(const void* tree) {
    if (!is_word_aligned(tree)) return false;
    const uint32_t structure = fdt_off_dt_struct(tree);
    if (structure % FDT_TAGSIZE != 0) return false;

    for (int offset = 0, next = 0;; offset = next) {
        const uint32_t tag = fdt_next_tag(tree, offset, &next);
        if (tag == FDT_END) return true;
        if (tag != FDT_PROP) continue;
        const auto* length = static_cast<const uint8_t*>(tree) + structure + offset + FDT_TAGSIZE;
        if (fdt32_ld(reinterpret_cast<const fdt32_t*>(length)) > INT32_MAX) return false;
    }
}

bool libfdt_can_open(const void* tree) {
    const uint32_t reservations = fdt_off_mem_rsvmap(tree);
    if (reservations % sizeof(fdt32_t) != 0 || !libfdt_can_walk(tree)) return false;

    // They must end before a structure block that follows, where any zeros would pass for their
    // end. If that block comes first, the difference wraps and is no limit.
    const uint32_t room = (fdt_off_dt_struct(tree) - reservations) / sizeof(fdt_reserve_entry);
    const int count = fdt_num_mem_rsv(tree);
    return count >= 0 && static_cast<uint32_t>(count) < room;
}
