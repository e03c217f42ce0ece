// Every call of the firmware passes through here, to be written down, judged or made to fail.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/fake_firmware/wiring.h"
#include "tests/harness/hex.h"
#include "uefi/firmware/types.h"

namespace fake {

using lines = std::vector<std::string>;

// A status that the stub gives no meaning to.
inline constexpr efi_status device_error{0x80000007};

enum class phase { boot_services, exit_attempted, exited };

std::string narrow(std::u16string_view text); // With '?' for what is not ASCII.

// A call is a line such as "FreePages 0x40000000 3", and is picked out by the start of that line.
class journal : public single<journal> {
public:
    // `nth` counts the matching calls from now on. A release that is made to fail still counts as
    // done, since the stub can do no more than ask.
    void fail(std::string start, efi_status status = device_error, size_t nth = 1);

    // Lets the firmware do something of its own just before a call.
    void before(std::string start, std::function<void()> action, size_t nth = 1);

    const lines& all() const { return calls_; }
    lines matching(std::initializer_list<std::string_view> starts) const;
    lines matching(std::string_view start) const { return matching({start}); }
    size_t count(std::string_view start) const { return matching(start).size(); }
    void forget() { calls_.clear(); }

    // What real firmware would have punished, and whatever is still open.
    lines objections() const;

    // The rest is for the firmware's parts.
    efi_status enter(const std::string& call);
    efi_status object(const std::string& reason);
    void opened(const void* file_or_event) { open_.insert(file_or_event); }
    bool is_open(const void* file_or_event) const { return open_.contains(file_or_event); }
    void closed(const void* file_or_event);

    fake::phase phase = phase::boot_services;

private:
    struct trap {
        std::string start;
        size_t calls_to_go;
        std::function<efi_status()> spring;
    };

    bool is_allowed(std::string_view call) const;

    lines calls_;
    lines objections_;
    std::vector<trap> traps_;
    std::set<const void*> open_;
};

template <typename Word>
std::string to_word(const Word& word) {
    if constexpr (std::is_integral_v<Word>)
        return std::to_string(word);
    else
        return std::string{word};
}

// The first act of every service. Returns the failure that it has to give, if any.
template <typename... Words>
efi_status enter(std::string service, const Words&... arguments) {
    ((service += " " + to_word(arguments)), ...);
    return journal::the().enter(service);
}

// Blames the current call, and returns a status for it.
inline efi_status object(const std::string& reason) {
    return journal::the().object(reason);
}

} // namespace fake
