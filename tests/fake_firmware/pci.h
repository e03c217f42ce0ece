// A PCI function, with the two registers of its configuration space that matter to the stub.
#pragma once

#include <string>

#include "uefi/firmware/protocols/pci_io.h"

namespace fake {

class pci_function : public efi_pci_io_protocol {
public:
    pci_function(std::string name, uint32_t bus, uint16_t device_class);

    uint16_t command = 0x0547; // A bus master, among other things.

private:
    efi_status read(efi_pci_io_width, uint32_t offset, efi_uintn count, void* buffer);
    efi_status write(efi_pci_io_width, uint32_t offset, efi_uintn count, void* buffer);
    efi_status get_location(efi_uintn* segment, efi_uintn* bus, efi_uintn* device,
                            efi_uintn* function);

    std::string name_;
    uint32_t bus_;
    uint16_t class_;
};

} // namespace fake
