// The check of the processor, and the table of its state.
#include "tests/uefi/checked_machine.h"

namespace {

TEST(CpuMode, TheStateAtEntryIsReportedAndRecorded) {
    const struct {
        uint32_t cpsr, sctlr, hsctlr, recorded;
        const char* message;
    } cases[] = {
        {0x1d3, 0x11, 0x20, 0x11, "Entering in SVC mode with MMU enabled\n"},
        {0x1df, 0x10, 0x21, 0x10, "Entering in SVC mode with MMU disabled\n"}, // System mode.
        {0x1da, 0x10, 0x21, 0x21, "Entering in HYP mode with MMU enabled\n"},
        {0x1da, 0x11, 0x20, 0x20, "Entering in HYP mode with MMU disabled\n"},
    };
    for (const auto& each : cases) {
        checked_machine machine;
        machine.cpu.cpsr = each.cpsr;
        machine.cpu.sctlr = each.sctlr;
        machine.cpu.hsctlr = each.hsctlr;
        ASSERT_EQ(machine.boot(), handed_over);

        const bytes state = join({le32(each.cpsr), le32(each.recorded)});
        EXPECT_EQ(machine.table("cpu-mode"), join({state, state}));
        EXPECT_TRUE(machine.said(each.message)) << each.message;
    }
}

TEST(CpuMode, TheStateAtExitIsThatAfterTheFirmwaresLastWord) {
    for (const auto& [options, last_call] :
         {std::pair{u"", "SetVirtualAddressMap"}, {u"efi=novamap", "ExitBootServices"}}) {
        checked_machine machine{options};
        machine.cpu.cpsr = 0x153;
        machine.calls.before(last_call, [&] { machine.cpu.cpsr = 0x1da; });
        ASSERT_EQ(machine.boot(), handed_over);
        EXPECT_EQ(machine.table("cpu-mode"), join({le32(0x153), le32(machine.cpu.sctlr),
                                                   le32(0x1da), le32(machine.cpu.hsctlr)}));
    }
}

TEST(CpuMode, AProcessorWithoutLongDescriptorsIsRefused) {
    for (uint32_t vmsa = 0; vmsa < 16; ++vmsa) {
        SCOPED_TRACE(vmsa);
        checked_machine machine;
        machine.cpu.id_mmfr0 = 0x10201150 | vmsa;
        if (vmsa == 5 || vmsa == 6 || vmsa == 7) {
            EXPECT_EQ(machine.boot(), handed_over);
            continue;
        }
        EXPECT_EQ(machine.boot(), EFI_UNSUPPORTED);
        EXPECT_EQ(machine.console.messages(),
                  (lines{"Booting Quarn Kernel...\n", "Entering in SVC mode with MMU enabled\n",
                         "ERROR: This LPAE kernel is not supported by your CPU\n"}));
        EXPECT_EQ(machine.tables.names(), lines{});
        EXPECT_TRUE(machine.holds_nothing());
    }
}

} // namespace
