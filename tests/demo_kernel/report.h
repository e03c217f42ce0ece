// The parts of the demo kernel's report. Each line is "name = value".
#pragma once

#include <span>

#include "support/address.h"

void report_device_tree(const void* tree);
void report_uefi_tables(phys_addr system_table, std::span<const uint8_t> map, uint32_t stride);
