// The text console, and the timers with which the stub waits for its keyboard.
#pragma once

#include <list>
#include <optional>

#include "tests/fake_firmware/journal.h"
#include "uefi/firmware/protocols/console.h"
#include "uefi/firmware/services.h"

struct efi_opaque_event {
    std::optional<uint64_t> microseconds; // Until it is signalled, if it ever is.
};

namespace fake {

class console : public single<console>,
                public efi_simple_text_output_protocol,
                public efi_simple_text_input_protocol {
public:
    console(efi_boot_services& services, efi_system_table& system);

    void press_key_after(uint64_t microseconds) { key_event_.microseconds = microseconds; }

    // The text cut at each "EFI stub: ", which is left out.
    lines messages() const;

    std::string text; // Without carriage returns.
    uint64_t microseconds_waited = 0;

private:
    efi_status output_string(const char16_t* units);
    efi_status read_key_stroke(efi_input_key* key);
    efi_status create_event(uint32_t type, efi_uintn tpl, void* notify, void* context,
                            efi_event* event);
    efi_status set_timer(efi_event timer, efi_timer_delay delay, uint64_t units_of_100_ns);
    efi_status wait_for_event(efi_uintn count, efi_event* events, efi_uintn* index);
    efi_status close_event(efi_event event);
    efi_status stall(efi_uintn microseconds);

    efi_opaque_event key_event_;
    std::list<efi_opaque_event> timers_;
};

} // namespace fake
