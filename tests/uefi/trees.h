// Device trees to give to the stub, and what it makes of them.
#pragma once

#include "tests/uefi/checked_machine.h"

// Has that "model" and two memory reservations; and "/chosen" only if there are `bootargs`.
bytes sample_tree(const char* model, const char* bootargs = nullptr);

// Of the tree that the kernel was handed. A missing property gives nothing.
std::optional<bytes> property_of(const fake::handover& kernel, const char* node, const char* name);
std::optional<std::string> text_of(const fake::handover& kernel, const char* node,
                                   const char* name);

bytes be32(uint32_t value);
