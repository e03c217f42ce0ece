#pragma once

#include "tests/harness/process.h"

// What dtc makes of `root`, the source of all that the root node holds.
inline bytes compile_tree(const std::string& root) {
    return output_of({"dtc", "--quiet", "--out-format=dtb"},
                     to_bytes("/dts-v1/; / { " + root + " };"));
}
