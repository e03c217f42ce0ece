// The secure-boot state, from the three variables that decide it.
#include "uefi/options/secure_boot.h"

#include "tests/uefi/checked_machine.h"

namespace {

using setting = std::optional<fake::variable>;

const setting absent;
const setting zero{{{0}}};
const setting one{{{1}}};
const setting two{{{2}}};
const setting too_long{{{1, 0}}};
const setting non_volatile_one{{{1}, true}};

TEST(SecureBoot, IsOffOnlyIfAVariableClearlySaysSo) {
    const std::map<uefi_secure_boot_state, lines> messages{
        {uefi_secure_boot_unknown, {"ERROR: Could not determine UEFI Secure Boot status.\n"}},
        {uefi_secure_boot_disabled, {}},
        {uefi_secure_boot_enabled, {"UEFI Secure Boot is enabled.\n"}},
    };
    const struct {
        setting secure_boot, setup_mode, machine_owner;
        uefi_secure_boot_state state;
        size_t reads;
    } cases[] = {
        {absent, zero, zero, uefi_secure_boot_disabled, 1},
        {too_long, one, one, uefi_secure_boot_unknown, 1},
        {zero, zero, zero, uefi_secure_boot_disabled, 2},
        {one, one, zero, uefi_secure_boot_disabled, 2},
        {one, zero, one, uefi_secure_boot_disabled, 3},
        {one, absent, one, uefi_secure_boot_disabled, 3},
        {one, absent, absent, uefi_secure_boot_enabled, 3},
        {one, zero, non_volatile_one, uefi_secure_boot_enabled, 3},
        {one, zero, zero, uefi_secure_boot_enabled, 3},
        {one, too_long, too_long, uefi_secure_boot_enabled, 3},
        {two, two, two, uefi_secure_boot_enabled, 3},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        checked_machine machine;
        if (each.secure_boot) machine.variables["global:SecureBoot"] = *each.secure_boot;
        if (each.setup_mode) machine.variables["global:SetupMode"] = *each.setup_mode;
        if (each.machine_owner)
            machine.variables["machine-owner:MokSBStateRT"] = *each.machine_owner;

        EXPECT_EQ(uefi_query_secure_boot_state(), each.state);
        EXPECT_EQ(machine.console.messages(), messages.at(each.state));
        EXPECT_EQ(machine.calls.count("GetVariable"), each.reads);
    }
}

TEST(SecureBoot, WhatAFailedReadDeliversDoesNotSwitchItOff) {
    checked_machine machine;
    machine.variables["global:SecureBoot"] = *one;
    machine.variables["machine-owner:MokSBStateRT"] = *one;
    machine.calls.fail("GetVariable machine-owner");
    EXPECT_EQ(uefi_query_secure_boot_state(), uefi_secure_boot_enabled);
}

} // namespace
