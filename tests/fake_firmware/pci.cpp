/*
 * Puts a PCI function on a handle of its own and answers configuration reads and writes from two
 * 16-bit values. What is written to the command is kept and comes back from the next read, while
 * the class is fixed at construction.
 */
#include "tests/fake_firmware/pci.h"

#include "tests/fake_firmware/handles.h"

namespace fake {
namespace {

constexpr efi_pci_io_width width_16{1};
constexpr uint32_t command_offset = 4;
// The upper half of the 32-bit register at 8: the subclass is byte 10 and the base class byte 11,
// so a display controller for VGA reads as 0x0300.
constexpr uint32_t class_offset = 10;

} // namespace

pci_function::pci_function(std::string name, uint32_t bus, uint16_t device_class)
    : efi_pci_io_protocol{}, name_(std::move(name)), bus_(bus), class_(device_class) {
    Pci = {thunks<&pci_function::read>::method, thunks<&pci_function::write>::method};
    GetLocation = thunks<&pci_function::get_location>::method;
    handles::the().add({name_, {}, {{"pci-io", this}}});
}

efi_status pci_function::read(efi_pci_io_width width, uint32_t offset, efi_uintn count,
                              void* buffer) {
    if (auto status = enter("Pci.Read", name_, offset); failed(status)) return status;
    if (width != width_16 || count != 1 || (offset != command_offset && offset != class_offset))
        return object("neither the command nor the class");
    *static_cast<uint16_t*>(buffer) = offset == command_offset ? command : class_;
    return EFI_SUCCESS;
}

// A wider write would clear bits of the status register.
efi_status pci_function::write(efi_pci_io_width width, uint32_t offset, efi_uintn count,
                               void* buffer) {
    if (auto status = enter("Pci.Write", name_); failed(status)) return status;
    if (width != width_16 || count != 1 || offset != command_offset)
        return object("not the command alone");
    command = *static_cast<uint16_t*>(buffer);
    return EFI_SUCCESS;
}

// Functions differ only in their bus; the other three numbers are 1 for each. All four are stored
// even if the call then fails.
efi_status pci_function::get_location(efi_uintn* segment, efi_uintn* bus, efi_uintn* device,
                                      efi_uintn* function) {
    *segment = *device = *function = 1;
    *bus = bus_;
    return enter("GetLocation", name_);
}

} // namespace fake
