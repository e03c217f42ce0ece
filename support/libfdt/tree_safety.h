#pragma once

// False for two kinds of damage that libfdt does not survive. fdt_next_node reads whole words of a
// misaligned tree, and a negative property length leads it backwards, perhaps for ever.
bool libfdt_can_walk(const void* tree);

// The same for fdt_open_into, which also reads the memory reservations as whole words, and moves a
// negative number of bytes if they have no end. The tree has passed fdt_check_header.
bool libfdt_can_open(const void* tree);
