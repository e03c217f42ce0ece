/*
 * Plays the firmware's text input, text output and timer services for a test. The constructor puts
 * the methods into the firmware's tables, and calls come back through thunks; each service reports
 * to enter, whose status can make the call fail. No real time passes: WaitForEvent and Stall only
 * add to microseconds_waited, and ReadKeyStroke has a key once that total reaches the key's time.
 * Output gathers in `text`, which messages splits up again.
 */
#include "tests/fake_firmware/console.h"

#include <algorithm>

#include "tests/fake_firmware/memory.h"

namespace fake {

console::console(efi_boot_services& services, efi_system_table& system)
    : efi_simple_text_output_protocol{nullptr, thunks<&console::output_string>::method},
      efi_simple_text_input_protocol{nullptr, thunks<&console::read_key_stroke>::method,
                                     &key_event_} {
    // The one object serves as both protocols, and each assignment converts the pointer to the
    // matching base.
    system.ConOut = this;
    system.ConIn = this;
    services.CreateEvent = thunks<&console::create_event>::service;
    services.SetTimer = thunks<&console::set_timer>::service;
    services.WaitForEvent = thunks<&console::wait_for_event>::service;
    services.CloseEvent = thunks<&console::close_event>::service;
    services.Stall = thunks<&console::stall>::service;
}

lines console::messages() const {
    constexpr std::string_view mark = "EFI stub: ";
    lines result;
    // Each round takes one message, up to the next mark or the end. Text such as "hi" before the
    // first mark comes out as "(no level) hi". Every round removes a mark or at least one
    // character, so the loop ends.
    for (std::string_view rest = text; !rest.empty();) {
        const bool marked = rest.starts_with(mark);
        if (marked) rest.remove_prefix(mark.size());
        const std::string message{rest.substr(0, rest.find(mark))};
        result.push_back(marked ? message : "(no level) " + message);
        rest.remove_prefix(message.size());
    }
    return result;
}

// The text shows even if the call is made to fail, so that tests can tell which way a boot went.
efi_status console::output_string(const char16_t* units) {
    const efi_status status = enter("OutputString");
    for (char character : narrow(units))
        if (character != '\r') text += character;
    // Printing counts as a change to the memory map, whatever the status, so a key fetched before
    // a message is out of date after it.
    memory::the().change_key();
    return status;
}

efi_status console::read_key_stroke(efi_input_key* key) {
    if (auto status = enter("ReadKeyStroke"); failed(status)) return status;
    // The very moment counts as ready. With a key due at 3'000'000 and nothing waited yet,
    // wait_for_event brings the total to just 3'000'000, and the key can be read.
    if (!key_event_.microseconds || *key_event_.microseconds > microseconds_waited)
        return EFI_NOT_READY;
    *key = {.ScanCode = 0, .UnicodeChar = u'k'};
    // A key is handed out once; the next read finds none.
    key_event_.microseconds.reset();
    return EFI_SUCCESS;
}

efi_status console::create_event(uint32_t type, efi_uintn /*tpl*/, void* notify, void* /*context*/,
                                 efi_event* event) {
    if (auto status = enter("CreateEvent"); failed(status)) return status;
    if (type != 0x80000000 || notify) return object("not a plain timer");
    *event = &timers_.emplace_back();
    // From here until close_event the journal has the timer as open, and set_timer refuses one
    // that is not.
    journal::the().opened(*event);
    return EFI_SUCCESS;
}

efi_status console::set_timer(efi_event timer, efi_timer_delay delay, uint64_t units_of_100_ns) {
    constexpr efi_timer_delay relative{2};
    if (auto status = enter("SetTimer"); failed(status)) return status;
    if (!journal::the().is_open(timer) || delay != relative) return object("not a one-shot timer");
    // 50'000'000 units of 100 ns are 5'000'000 microseconds.
    timer->microseconds = units_of_100_ns / 10;
    return EFI_SUCCESS;
}

efi_status console::wait_for_event(efi_uintn count, efi_event* events, efi_uintn* index) {
    if (auto status = enter("WaitForEvent"); failed(status)) return status;
    const efi_event* first = std::ranges::min_element(
        events, events + count, {}, [](efi_event each) { return each->microseconds.value_or(-1); });
    // The earliest event lacks a time only if all of them do, and then nothing could end the wait.
    if (!(*first)->microseconds) return object("it would wait for ever");
    microseconds_waited += *(*first)->microseconds;
    *index = first - events;
    return EFI_SUCCESS;
}

efi_status console::close_event(efi_event event) {
    const efi_status status = enter("CloseEvent");
    journal::the().closed(event);
    return status;
}

efi_status console::stall(efi_uintn microseconds) {
    // The time counts even if the call is made to fail.
    microseconds_waited += microseconds;
    return enter("Stall");
}

} // namespace fake
