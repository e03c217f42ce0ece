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
        if (load_be32(length) > INT32_MAX) return false;
    }
}
