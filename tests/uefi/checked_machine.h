// The fake machine as the stub's tests use it: whatever its firmware objects to fails the test.
#pragma once

#include <gtest/gtest.h>

#include "support/integers.h"
#include "tests/fake_firmware/machine.h"
#include "tests/harness/files.h"

using fake::device_error;
using fake::lines;
using fake::page_ledger;

// What boot() returns if the stub does not.
inline constexpr std::optional<efi_status> handed_over;

class checked_machine : public fake::machine {
public:
    using machine::machine;
    ~checked_machine();

    // The whole pool block that a table points at, which has to be of that type.
    bytes table(std::string_view name, fake::memory_type type = fake::loader_data) const;

    // The errors and warnings among the messages.
    lines complaints() const;

    bool said(const std::string& message) const;
    bool holds_nothing() const { return pool.held().empty() && memory.held().empty(); }
};

bytes memory_at(phys_addr address, size_t size);
