#pragma once

// False for two kinds of damage that libfdt does not survive. fdt_next_node reads whole words of a
// misaligned tree, and a negative property length leads it backwards, perhaps for ever.
bool libfdt_can_walk(const void* tree);
