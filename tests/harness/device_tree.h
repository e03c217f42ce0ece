#pragma once

#include <libfdt.h>

#include "tests/harness/process.h"

// What dtc makes of `root`, the source of all that the root node holds.
inline bytes compile_tree(const std::string& root) {
    return output_of({"dtc", "--quiet", "--out-format=dtb"},
                     to_bytes("/dts-v1/; / { " + root + " };"));
}

// One flipped bit gives a size to the entry that should end the memory reservations. The structure
// block has to follow that entry directly, as it does in a tree from dtc.
inline bytes with_endless_reservations(bytes tree) {
    tree.at(fdt_off_dt_struct(tree.data()) - 1) ^= 1;
    return tree;
}
