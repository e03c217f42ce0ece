#pragma once

// Keeps PCI devices behind bridges from writing to memory before the kernel can restrain them.
// Reports its own failures.
void uefi_stop_pci_bus_masters();
