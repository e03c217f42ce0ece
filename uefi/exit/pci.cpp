#include "uefi/exit/pci.h"

#include <optional>

#include "uefi/firmware/lookup.h"
#include "uefi/firmware/protocols/pci_io.h"
#include "uefi/text/console.h"

namespace {

// Configuration space, from the PCI Local Bus Specification.
constexpr uint32_t command_register = 0x04;
constexpr uint32_t class_register = 0x0a;
constexpr uint16_t bus_master_enable = 1 << 2;
constexpr uint16_t class_vga = 0x0300;
constexpr uint16_t class_pci_bridge = 0x0604;

std::optional<uint16_t> read_config(efi_pci_io_protocol& pci, uint32_t offset) {
    uint16_t value = 0;
    if (failed(pci.Pci.Read(&pci, efi_pci_io_width::uint16, offset, 1, &value)))
        return std::nullopt;
    return value;
}

// A driver should stop its device before the device loses the bus. The display keeps its driver,
// or the framebuffer that the kernel was told of would go with it.
void disconnect_if_behind_bridge(efi_handle handle) {
    const auto pci = handle_protocol<efi_pci_io_protocol>(handle);
    efi_uintn segment = 0, bus = 0, device = 0, function = 0;
    if (!pci || failed(pci->GetLocation(pci.get(), &segment, &bus, &device, &function)) || bus == 0)
        return;

    const auto device_class = read_config(*pci, class_register);
    if (device_class && *device_class != class_vga)
        ignore(boot_services().DisconnectController(handle, nullptr, nullptr));
}

void stop_if_bridge(efi_handle handle) {
    const auto pci = handle_protocol<efi_pci_io_protocol>(handle);
    if (!pci || read_config(*pci, class_register) != class_pci_bridge) return;

    uint16_t command = read_config(*pci, command_register).value_or(0);
    if (!(command & bus_master_enable)) return;

    command &= ~bus_master_enable;
    if (failed(pci->Pci.Write(pci.get(), efi_pci_io_width::uint16, command_register, 1, &command)))
        uefi_report(UEFI_ERROR "Failed to disable PCI busmastering\n");
}

} // namespace

void uefi_stop_pci_bus_masters() {
    efi_uintn size = 0;
    const efi_status probe = probe_handles(guid_of<efi_pci_io_protocol>, size);
    if (probe == EFI_SUCCESS || probe == EFI_NOT_FOUND) return;

    handle_list handles;
    if (probe == EFI_BUFFER_TOO_SMALL && failed(handles.allocate(size))) {
        uefi_report(UEFI_ERROR "Failed to allocate memory for 'pci_handle'\n");
        return;
    }
    if (probe != EFI_BUFFER_TOO_SMALL || failed(handles.fill(guid_of<efi_pci_io_protocol>))) {
        uefi_report(UEFI_ERROR "Failed to locate PCI I/O handles'\n");
        return;
    }

    for (efi_handle handle : handles) disconnect_if_behind_bridge(handle);
    for (efi_handle handle : handles) stop_if_bridge(handle);
}
