// Stopping PCI bus masters.
#include "uefi/exit/pci.h"

#include "tests/fake_firmware/pci.h"
#include "tests/uefi/checked_machine.h"

namespace {

struct pci_machine : checked_machine {
    using checked_machine::checked_machine;

    lines changes() const { return calls.matching({"Disconnect", "Pci.Write"}); }

    fake::pci_function root_port{"root-port", 0, 0x0604};
    fake::pci_function onboard_disk{"onboard-disk", 0, 0x0106};
    fake::pci_function bridge{"bridge", 1, 0x0604};
    fake::pci_function vga{"vga", 2, 0x0300};
    fake::pci_function other_display{"other-display", 2, 0x0380};
};

TEST(PciStop, DriversBehindBridgesGoFirstAndThenTheBridgesStop) {
    pci_machine machine;
    uefi_stop_pci_bus_masters();
    EXPECT_EQ(machine.changes(),
              (lines{"DisconnectController bridge", "DisconnectController other-display",
                     "Pci.Write root-port", "Pci.Write bridge"}));
    EXPECT_EQ(machine.root_port.command, 0x0543);
    EXPECT_EQ(machine.console.text, "");
    EXPECT_TRUE(machine.holds_nothing());
}

TEST(PciStop, ABridgeThatIsNoMasterIsNotWritten) {
    pci_machine machine;
    machine.root_port.command = 0xfffb;
    uefi_stop_pci_bus_masters();
    EXPECT_EQ(machine.calls.matching("Pci.Write"), lines{"Pci.Write bridge"});
}

TEST(PciStop, AFunctionThatDoesNotAnswerIsPassedOverInSilence) {
    const struct {
        const char* call;
        size_t nth;
        const char* omitted;
    } cases[] = {
        {"HandleProtocol pci-io bridge", 1, "DisconnectController bridge"},
        {"GetLocation bridge", 1, "DisconnectController bridge"},
        {"Pci.Read bridge 10", 1, "DisconnectController bridge"},
        {"HandleProtocol pci-io root-port", 2, "Pci.Write root-port"},
        {"Pci.Read root-port 10", 1, "Pci.Write root-port"},
        {"Pci.Read root-port 4", 1, "Pci.Write root-port"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.call);
        pci_machine machine;
        machine.calls.fail(each.call, device_error, each.nth);
        uefi_stop_pci_bus_masters();
        EXPECT_EQ(machine.calls.count(each.omitted), 0);
        EXPECT_EQ(machine.changes().size(), 3);
        EXPECT_EQ(machine.console.text, "");
    }
}

TEST(PciStop, OtherFailuresAreReported) {
    const struct {
        const char* call;
        size_t nth;
        const char* message;
        size_t changes;
    } cases[] = {
        {"LocateHandle", 1, "ERROR: Failed to locate PCI I/O handles'\n", 0},
        {"LocateHandle", 2, "ERROR: Failed to locate PCI I/O handles'\n", 0},
        {"AllocatePool", 1, "ERROR: Failed to allocate memory for 'pci_handle'\n", 0},
        {"Pci.Write", 1, "ERROR: Failed to disable PCI busmastering\n", 4},
    };
    for (const auto& each : cases) {
        pci_machine machine;
        machine.calls.fail(each.call, device_error, each.nth);
        uefi_stop_pci_bus_masters();
        EXPECT_EQ(machine.console.messages(), lines{each.message});
        EXPECT_EQ(machine.changes().size(), each.changes);
        EXPECT_TRUE(machine.holds_nothing());
    }
}

TEST(PciStop, AMachineWithoutPciIsNoFailure) {
    checked_machine machine;
    uefi_stop_pci_bus_masters();
    EXPECT_EQ(machine.calls.all(), lines{"LocateHandle pci-io"});
}

TEST(PciStop, ABootDoesItOnRequestOnlyAndBeforeTheLastMap) {
    for (const auto& [options, changes] : {std::pair{u"", 0}, {u"efi=disable_early_pci_dma", 4}}) {
        pci_machine machine{options};
        EXPECT_EQ(machine.boot(), handed_over);
        EXPECT_EQ(machine.changes().size(), changes);
        EXPECT_EQ(machine.calls.count("ExitBootServices"), 1);
    }
}

} // namespace
