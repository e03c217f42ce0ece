#include "uefi/graphics/key_wait.h"

#include "uefi/firmware/system.h"

namespace {

efi_status race(efi_simple_text_input_protocol& keyboard, efi_event timer, uint32_t microseconds,
                efi_input_key& key) {
    const uint64_t units_of_100_ns = uint64_t{microseconds} * 10;
    efi_status status = boot_services().SetTimer(timer, efi_timer_delay::relative, units_of_100_ns);
    if (failed(status)) return status;

    efi_event events[] = {keyboard.WaitForKey, timer};
    efi_uintn first = 0;
    status = boot_services().WaitForEvent(2, events, &first);
    if (failed(status)) return status;
    return first == 0 ? keyboard.ReadKeyStroke(&keyboard, &key) : EFI_TIMEOUT;
}

} // namespace

efi_status uefi_await_key(uint32_t microseconds, efi_input_key& key) {
    efi_simple_text_input_protocol* const keyboard = uefi_system_table->ConIn;
    if (!keyboard) return EFI_UNSUPPORTED;

    efi_event timer = nullptr;
    efi_status status = boot_services().CreateEvent(EVT_TIMER, 0, nullptr, nullptr, &timer);
    if (failed(status)) return status;

    status = race(*keyboard, timer, microseconds, key);
    ignore(boot_services().CloseEvent(timer));
    return status;
}
