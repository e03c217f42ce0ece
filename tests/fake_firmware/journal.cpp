/*
 * Writes down each call, checks it against the phase, and springs the traps that the tests have
 * set. A service starts with enter() and reports misuse with object(), which blames the latest
 * call. Files and events are tracked from opened() to closed(), and those left over turn up in
 * objections().
 */
#include "tests/fake_firmware/journal.h"

#include <algorithm>

namespace fake {

// The firmware answers with the stub's own names for the statuses, so their values are checked
// here.
static_assert(EFI_SUCCESS == 0 && EFI_LOAD_ERROR == (1u << 31) + 1 &&
              EFI_INVALID_PARAMETER == (1u << 31) + 2 && EFI_UNSUPPORTED == (1u << 31) + 3 &&
              EFI_BUFFER_TOO_SMALL == (1u << 31) + 5 && EFI_NOT_READY == (1u << 31) + 6 &&
              EFI_OUT_OF_RESOURCES == (1u << 31) + 9 && EFI_NOT_FOUND == (1u << 31) + 14 &&
              EFI_TIMEOUT == (1u << 31) + 18);

std::string narrow(std::u16string_view text) {
    std::string result;
    for (char16_t unit : text) result += unit < 0x80 ? static_cast<char>(unit) : '?';
    return result;
}

void journal::fail(std::string start, efi_status status, size_t nth) {
    traps_.push_back({std::move(start), nth, [status] { return status; }});
}

void journal::before(std::string start, std::function<void()> action, size_t nth) {
    const auto spring = [action = std::move(action)] {
        action();
        // Success lets the call go on, so the action is the trap's one effect.
        return EFI_SUCCESS;
    };
    traps_.push_back({std::move(start), nth, spring});
}

lines journal::matching(std::initializer_list<std::string_view> starts) const {
    lines found;
    for (const std::string& call : calls_)
        if (std::ranges::any_of(starts, [&](auto start) { return call.starts_with(start); }))
            found.push_back(call);
    return found;
}

lines journal::objections() const {
    lines result = objections_;
    if (!open_.empty())
        result.push_back(std::to_string(open_.size()) + " files or events are open");
    return result;
}

efi_status journal::enter(const std::string& call) {
    calls_.push_back(call);
    // The call is written down first, so that the objection names it. A refused call does not
    // count for the traps.
    if (!is_allowed(call)) return object("not allowed at this time");

    efi_status result = EFI_SUCCESS;
    for (trap& each : traps_) {
        // Counts down on matching calls alone: with nth = 2, the first takes it from 2 to 1 and
        // the second to 0, which springs it. At 0 the trap is spent. If several spring at once,
        // the last failure wins.
        if (each.calls_to_go == 0 || !call.starts_with(each.start) || --each.calls_to_go != 0)
            continue;
        if (const efi_status status = each.spring(); failed(status)) result = status;
    }
    return result;
}

efi_status journal::object(const std::string& reason) {
    objections_.push_back(calls_.empty() ? reason : calls_.back() + ": " + reason);
    return EFI_INVALID_PARAMETER;
}

void journal::closed(const void* file_or_event) {
    if (open_.erase(file_or_event) == 0) ignore(object("it is not open"));
}

bool journal::is_allowed(std::string_view call) const {
    if (phase == phase::exit_attempted)
        return call.starts_with("GetMemoryMap") || call.starts_with("ExitBootServices");
    // Once boot services are gone, SetVirtualAddressMap is the one call allowed; before the first
    // attempt to exit, it is the one refused.
    return call.starts_with("SetVirtualAddressMap") == (phase == phase::exited);
}

} // namespace fake
