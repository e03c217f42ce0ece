// The RAM disk, from a provider or from files.
#include "uefi/tables/initrd.h"

#include "tests/fake_firmware/initrd_provider.h"
#include "tests/fake_firmware/tpm.h"
#include "tests/fake_firmware/volume.h"
#include "tests/uefi/checked_machine.h"
#include "uefi/options/command_line.h"

namespace {

const bytes offered = noise(9000, 1);
const bytes in_file = noise(3000, 2);

const std::string from_provider = "Loaded initrd from QUARN_EFI_INITRD_MEDIA_GUID device path\n";
const std::string from_files = "Loaded initrd from command line option\n";

std::string failure(efi_status status) {
    return "ERROR: Failed to load initrd: " + hex(status) + "\n";
}

struct machine_with_files : checked_machine {
    explicit machine_with_files(std::u16string_view options = u"initrd=a")
        : checked_machine{options} {
        disk.files[u"a"] = {in_file};
    }

    efi_status obtain() { return uefi_obtain_initrd(&image, 0x4fffffff, 0x5fffffff, &installed); }

    bytes ram_disk() const {
        const bytes record = table("initrd");
        EXPECT_EQ(record.size(), 8);
        EXPECT_EQ(static_cast<const void*>(installed), tables.find("initrd"));
        return memory_at(word_at(record, 0), word_at(record, 4));
    }

    fake::volume disk;
    fake::tpm tpm;
    const uefi_initrd_table* installed = nullptr;
};

struct machine_with_provider : machine_with_files {
    using machine_with_files::machine_with_files;

    fake::initrd_provider provider{offered};
};

TEST(Initrd, AProvidersDiskIsPreferredAndMeasured) {
    machine_with_provider machine;
    ASSERT_EQ(machine.obtain(), EFI_SUCCESS);
    EXPECT_EQ(machine.ram_disk(), offered);
    EXPECT_EQ(machine.memory.held(), (page_ledger{{0x5fffd000, 0x3000}}));
    EXPECT_EQ(machine.console.messages(),
              (lines{from_provider, "Measured initrd data into PCR 9\n"}));
    ASSERT_EQ(machine.tpm.measurements.size(), 1);
    EXPECT_EQ(machine.tpm.measurements[0].data, offered);
    EXPECT_EQ(word_at(machine.tpm.measurements[0].event, 18), 0x8f3b22ec);
}

TEST(Initrd, AFailedMeasurementOnlyWarns) {
    machine_with_provider machine;
    machine.calls.fail("HashLogExtendEvent");
    ASSERT_EQ(machine.obtain(), EFI_SUCCESS);
    EXPECT_EQ(machine.console.messages(),
              (lines{from_provider, "WARNING: Failed to measure data for event 0: 0x80000007\n"}));
}

TEST(Initrd, FilesAreJoinedAndNotMeasured) {
    machine_with_files machine{u"initrd=a initrd=a"};
    ASSERT_EQ(machine.obtain(), EFI_SUCCESS);
    EXPECT_EQ(machine.ram_disk(), join({in_file, in_file}));
    EXPECT_EQ(machine.memory.held(), (page_ledger{{0x4fffd000, 0x2000}}));
    EXPECT_EQ(machine.console.messages(), lines{from_files});
    EXPECT_TRUE(machine.tpm.measurements.empty());
}

TEST(Initrd, NoinitrdAsksNobody) {
    machine_with_provider machine;
    uefi_opt_noinitrd = true;
    EXPECT_EQ(machine.obtain(), EFI_SUCCESS);
    EXPECT_EQ(machine.calls.all(), lines{});
}

TEST(Initrd, NothingToLoadIsASuccess) {
    checked_machine without_disk{u"initrd=a"};
    EXPECT_EQ(uefi_obtain_initrd(nullptr, highest_address, highest_address, nullptr), EFI_SUCCESS);
    EXPECT_EQ(uefi_obtain_initrd(&without_disk.image, highest_address, highest_address, nullptr),
              EFI_SUCCESS);
    EXPECT_EQ(without_disk.console.messages(), lines{"ERROR: Failed to handle fs_proto\n"});
    EXPECT_TRUE(without_disk.holds_nothing());
}

TEST(Initrd, AMissingFileIsAFailureThatDoesNotStopTheBoot) {
    machine_with_files machine{u"initrd=a initrd=b"};
    EXPECT_EQ(machine.boot(), handed_over);
    EXPECT_EQ(machine.complaints(), (lines{"ERROR: Failed to open file: b\n",
                                           "ERROR: Failed to load initrd: 0x8000000e\n"}));
    EXPECT_EQ(machine.tables.find("initrd"), nullptr);
}

TEST(Initrd, AProvidersFailureIsFinalAndLeavesNothing) {
    const struct {
        const char* call;
        efi_status given;
        efi_status returned;
    } cases[] = {
        {"LocateDevicePath", device_error, device_error},
        {"HandleProtocol", device_error, device_error},
        {"LoadFile size", EFI_NOT_FOUND, EFI_LOAD_ERROR},
        {"AllocatePages", EFI_OUT_OF_RESOURCES, EFI_OUT_OF_RESOURCES},
        {"LoadFile read", EFI_NOT_FOUND, EFI_LOAD_ERROR},
        {"AllocatePool 8", device_error, device_error},
        {"InstallTable", device_error, device_error},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.call);
        machine_with_provider machine;
        machine.provider.size_written_back = 1; // Which must not decide how much is released.
        machine.calls.fail(each.call, each.given);
        EXPECT_EQ(machine.obtain(), each.returned);
        EXPECT_EQ(machine.complaints(), lines{failure(each.returned)});
        EXPECT_EQ(machine.installed, nullptr);
        EXPECT_TRUE(machine.holds_nothing());
    }
}

TEST(Initrd, AProviderMayDeliverLessThanItAnnounced) {
    for (const uint32_t size : {0, 100}) {
        machine_with_provider machine;
        machine.provider.size_written_back = size;
        ASSERT_EQ(machine.obtain(), EFI_SUCCESS);
        EXPECT_EQ(machine.ram_disk(), bytes(offered.begin(), offered.begin() + size));
        EXPECT_EQ(machine.tpm.measurements.size(), size == 0 ? 0 : 1);
    }
}

TEST(Initrd, AProviderMayDeliverNeitherMoreNorWithoutABuffer) {
    machine_with_provider machine;
    machine.provider.size_written_back = offered.size() + 1;
    EXPECT_EQ(machine.obtain(), EFI_LOAD_ERROR);
    machine.provider.contents.clear();
    EXPECT_EQ(machine.obtain(), EFI_LOAD_ERROR);

    EXPECT_EQ(machine.console.messages(), lines(2, "ERROR: Failed to load initrd: 0x80000001\n"));
    EXPECT_TRUE(machine.holds_nothing());
}

TEST(Initrd, WithoutPagesForTheProvidersDiskFilesMayStandIn) {
    machine_with_provider machine;
    machine.calls.fail("AllocatePages", EFI_NOT_FOUND);
    ASSERT_EQ(machine.obtain(), EFI_SUCCESS);
    EXPECT_EQ(machine.ram_disk(), in_file);
}

TEST(Initrd, IfNoFileStandsInTheLossIsReported) {
    machine_with_provider machine{u""};
    machine.calls.fail("AllocatePages", EFI_NOT_FOUND);
    EXPECT_EQ(machine.obtain(), EFI_NOT_FOUND);
    EXPECT_EQ(machine.console.messages(), lines{failure(EFI_NOT_FOUND)});
}

} // namespace
