// The main flow: what a boot does and in what order, and how it gives up.
#include "tests/fake_firmware/event_logs.h"
#include "tests/fake_firmware/graphics.h"
#include "tests/fake_firmware/initrd_provider.h"
#include "tests/fake_firmware/rng.h"
#include "tests/fake_firmware/tpm.h"
#include "tests/fake_firmware/volume.h"
#include "tests/uefi/trees.h"
#include "uefi/firmware/system.h"

namespace {

TEST(Entry, TheLeastFirmwareIsEnough) {
    checked_machine machine;
    ASSERT_EQ(machine.boot(), handed_over);

    EXPECT_EQ(machine.console.messages(),
              (lines{"Booting Quarn Kernel...\n", "Entering in SVC mode with MMU enabled\n",
                     "Generating empty DTB\n", "Exiting boot services...\n"}));
    EXPECT_EQ(machine.kernel.kernel_address, 0x40008000);
    EXPECT_EQ(machine.memory.held(),
              (page_ledger{{0x40003000, 32 * MiB}, {machine.kernel.fdt_address, 2 * MiB}}));
    EXPECT_EQ(machine.tables.names(), (lines{"cpu-mode", "memreserve", "exit-map"}));
    EXPECT_EQ(machine.table("memreserve"), bytes(16, 0));
    EXPECT_EQ(machine.calls.count("ExitBootServices"), 1);
}

TEST(Entry, ThePreparationsComeInAFixedOrder) {
    checked_machine machine{u"quiet"};
    fake::graphics_device display{{{800, 600}}};
    fake::initrd_provider provider{noise(100)};
    fake::rng generator;
    fake::tpm tpm;
    tpm.offer_log(fake::tcg_2, fake::spec_id_event({fake::sha1}),
                  fake::tcg_2_event({fake::sha1}, 1));
    ASSERT_EQ(machine.boot(), handed_over);

    EXPECT_EQ(machine.calls.matching({"Hash", "InstallTable", "Exit", "SetVirtual"}),
              (lines{"HashLogExtendEvent tcg2", "InstallTable cpu-mode", "InstallTable display",
                     "InstallTable event-log", "HashLogExtendEvent tcg2", "InstallTable initrd",
                     "InstallTable seed", "InstallTable memreserve", "InstallTable exit-map",
                     "ExitBootServices", "SetVirtualAddressMap"}));
    EXPECT_EQ(machine.console.text, "");
}

TEST(Entry, AForeignSystemTableIsNotTouched) {
    checked_machine machine;
    machine.system.Hdr.Signature ^= uint64_t{1} << 56;
    EXPECT_EQ(machine.boot(), EFI_INVALID_PARAMETER);
    EXPECT_EQ(machine.calls.all(), lines{});
    EXPECT_EQ(uefi_system_table, &machine.system);
}

TEST(Entry, AnEarlyFailureIsReportedAndLeavesNothingBehind) {
    const struct {
        const char* call;
        size_t nth;
        efi_status status;
        lines complaints;
    } cases[] = {
        {"HandleProtocol", 1, device_error, {"ERROR: Failed to get loaded image protocol\n"}},
        {"AllocatePool",
         1,
         EFI_OUT_OF_RESOURCES,
         {"ERROR: getting command line via LOADED_IMAGE_PROTOCOL\n"}},
        {"AllocatePool", 2, device_error, {"ERROR: Failed to parse options\n"}}, // The built-in.
        {"AllocatePool", 3, device_error, {"ERROR: Failed to parse options\n"}},
        {"AllocatePages",
         1,
         EFI_NOT_FOUND,
         {"ERROR: Unable to allocate memory for uncompressed kernel.\n",
          "ERROR: Failed to relocate kernel\n"}},
        {"AllocatePool 16", 1, device_error, {"ERROR: allocate_pool() failed\n"}},
        {"InstallTable", 1, device_error, {"ERROR: install_configuration_table() failed\n"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.complaints[0]);
        checked_machine machine;
        machine.calls.fail(each.call, device_error, each.nth);
        EXPECT_EQ(machine.boot(), each.status);
        EXPECT_EQ(machine.complaints(), each.complaints);
        EXPECT_TRUE(machine.holds_nothing());
    }
}

TEST(Entry, ALateFailureReleasesInTheReverseOrder) {
    checked_machine machine{u"dtb=board.dtb"};
    fake::graphics_device display{{{800, 600}}};
    fake::volume disk;
    disk.files[u"board.dtb"] = {sample_tree("board")};
    machine.calls.fail("GetMemoryMap read", device_error, 2);
    machine.calls.before("InstallTable exit-map", [&] { machine.calls.forget(); });
    EXPECT_EQ(machine.boot(), EFI_LOAD_ERROR);

    const auto map_room = [](size_t ranges) { return (ranges + 32) * 48; };
    EXPECT_EQ(machine.calls.matching({"Free", "Remove"}),
              (lines{
                  "RemoveTable exit-map", "FreePool " + std::to_string(24 + map_room(8)),
                  "FreePages 512 at 0x6fdff000",             // The new tree.
                  "FreePages 1 at 0x6ffff000",               // The file.
                  "FreePool " + std::to_string(map_room(6)), // The runtime map.
                  "RemoveTable display", "FreePool 64",
                  "FreePages 8192 at 0x40003000", // The kernel's reserve.
                  "FreePool 14",                  // The command line.
              }));
    EXPECT_EQ(machine.complaints(),
              (lines{"ERROR: Exit boot services failed.\n",
                     "ERROR: Failed to update FDT and exit boot services\n"}));
    EXPECT_EQ(machine.tables.names(), (lines{"cpu-mode", "memreserve"}));
}

TEST(Entry, TheBootGoesOnWithoutAMemreserveTable) {
    for (const auto& [call, nth, complaint] : {
             std::tuple{"AllocatePool 16", 2, "ERROR: Failed to allocate memreserve entry!\n"},
             {"InstallTable memreserve", 1, "ERROR: Failed to install memreserve config table!\n"},
         }) {
        checked_machine machine;
        machine.calls.fail(call, device_error, nth);
        EXPECT_EQ(machine.boot(), handed_over);
        EXPECT_EQ(machine.complaints(), lines{complaint});
        EXPECT_EQ(machine.tables.names(), (lines{"cpu-mode", "exit-map"}));
    }
}

TEST(Entry, TheRamDiskLiesWithin512MibOfTheKernelOrBelow4Gib) {
    for (const auto& [kernel_memory, limit] : {std::pair{0x20200000u, "0x3fffffff"},
                                               {0x30600000, "0x503fffff"},
                                               {0xdfe00000, "0xffbfffff"},
                                               {0xe0000000, "0xffffffff"},
                                               {0xfde00000, "0xffffffff"}}) {
        checked_machine machine;
        machine.memory.layout.insert(machine.memory.layout.begin(), {kernel_memory, 34 * MiB});
        fake::initrd_provider provider{bytes(2 * MiB)}; // Too large for what the kernel leaves.
        ASSERT_EQ(machine.boot(), handed_over);

        EXPECT_EQ(machine.calls.matching("AllocatePages").at(1),
                  std::string{"AllocatePages 512 below "} + limit);
        EXPECT_EQ(machine.tables.find("initrd") != nullptr, kernel_memory > 0x20200000);
    }
}

TEST(Entry, TheFirmwaresPropertiesCanOnlySwitchTheVirtualMapOff) {
    for (const auto& [options, supported, calls] :
         {std::tuple{u"", 0x0080, 1}, {u"", 0x3f7f, 0}, {u"efi=novamap", 0x3fff, 0}}) {
        checked_machine machine{options};
        const bytes properties = join({le16(1), le16(8), le32(supported)});
        machine.tables.add("rt-properties", machine.pool.keep(properties));
        EXPECT_EQ(machine.boot(), handed_over);
        EXPECT_EQ(machine.calls.count("SetVirtualAddressMap"), calls) << supported;
    }
}

} // namespace
