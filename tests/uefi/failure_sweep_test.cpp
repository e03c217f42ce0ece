// Boots a machine that has everything, once for each firmware call, with that call failing.
#include <algorithm>
#include <libfdt.h>

#include "tests/fake_firmware/device_paths.h"
#include "tests/fake_firmware/event_logs.h"
#include "tests/fake_firmware/graphics.h"
#include "tests/fake_firmware/initrd_provider.h"
#include "tests/fake_firmware/pci.h"
#include "tests/fake_firmware/rng.h"
#include "tests/fake_firmware/tpm.h"
#include "tests/fake_firmware/volume.h"
#include "tests/uefi/trees.h"

namespace {

// One boot cannot take every road, so there are several.
struct road {
    const char* name;
    const char16_t* options;
    const char* measurement_protocol;
    bool has_provider;
    std::optional<efi_status> outcome; // With no call failing.
};

const road roads[] = {
    {"Provider",
     u"efi=debug,disable_early_pci_dma video=efifb:list dtb=board.dtb initrd=a initrd=b", "tcg2",
     true, handed_over},
    {"Files", u"video=efifb:auto dtb=Ctrl(0x1)/board.dtb initrd=Ctrl(0x1)/a initrd=b",
     "cc-measurement", false, handed_over},
    {"Retreat", u"video=efifb:mode=1 dtb=a", "tcg2", true, EFI_LOAD_ERROR},
};

// One that means nothing to the stub, and those to which it gives a meaning somewhere.
const efi_status statuses[] = {device_error,  EFI_INVALID_PARAMETER, EFI_NOT_FOUND,
                               EFI_NOT_READY, EFI_OUT_OF_RESOURCES,  EFI_UNSUPPORTED};

const bytes first_file = noise(3000, 1);
const bytes second_file = noise(3000, 2);
const bytes ram_disk = join({first_file, second_file});

constexpr uint8_t stored_seed_byte = 0xd3;
constexpr uint8_t earlier_seed_byte = 0xd4;

struct equipped_machine : checked_machine {
    explicit equipped_machine(const road& way)
        : checked_machine{way.options}, tpm{way.measurement_protocol} {
        if (way.has_provider) provider.emplace(ram_disk);
        disk.files = {
            {u"board.dtb", {sample_tree("file")}}, {u"a", {first_file}}, {u"b", {second_file}}};
        second_disk.files = disk.files;
        tables.add("device-tree", pool.keep(sample_tree("firmware")));
        display.show_console();
        console.press_key_after(1);
        add_event_logs();
        add_seeds();

        // Secure boot is off, but it takes all three variables to tell.
        variables["global:SecureBoot"] = {{1}};
        variables["global:SetupMode"] = {{0}};
        variables["machine-owner:MokSBStateRT"] = {{1}};

        calls.before("ExitBootServices", [this] { memory.add_runtime_ranges(1); });
    }

    void add_event_logs() {
        const bytes event = fake::tcg_2_event({fake::sha256}, 16);
        tpm.offer_log(fake::tcg_2, fake::spec_id_event({fake::sha256}), event);
        tpm.offer_log(fake::tcg_1_2, {}, fake::tcg_1_2_event(16));
        for (const char* name : {"tcg2-final-events", "cc-final-events"})
            tables.add(name, pool.keep(fake::final_events_table(1, event)));
    }

    void add_seeds() {
        variables["seed:RandomSeed"] = {bytes(16, stored_seed_byte), true};
        tables.add("seed", pool.give(join({le32(16), bytes(16, earlier_seed_byte)})));
    }

    fake::volume disk;
    fake::volume second_disk{fake::second_disk_node()};
    fake::path_converter converter;
    std::optional<fake::initrd_provider> provider;
    fake::graphics_device display{{{640, 480}, {800, 600}}};
    fake::tpm tpm;
    fake::rng generator;
    fake::pci_function bridge{"bridge", 0, 0x0604};
    fake::pci_function network{"network", 1, 0x0200};
};

bool has_called_exit(const checked_machine& machine) {
    return machine.calls.phase != fake::phase::boot_services;
}

// Only the command line and the runtime map may be left besides the tables, and only to a kernel.
void check_pool(const checked_machine& machine) {
    size_t others = 0;
    for (const auto& [block, details] : machine.pool.held())
        others += !machine.tables.point_at(block);
    EXPECT_EQ(others, has_called_exit(machine) ? 2 : 0);

    for (const char* name : {"display", "exit-map"})
        EXPECT_TRUE(has_called_exit(machine) || !machine.tables.find(name)) << name;
}

void check_pages(const checked_machine& machine) {
    std::multiset<uint64_t> expected;
    if (machine.tables.find("initrd")) {
        const bytes record = machine.table("initrd");
        const bytes contents = memory_at(word_at(record, 0), word_at(record, 4));
        EXPECT_TRUE(contents == ram_disk);
        expected.insert(8 * KiB);
    }
    if (has_called_exit(machine)) {
        expected.insert({32 * MiB, 2 * MiB});
        if (machine.said("Using DTB from command line\n")) expected.insert(4 * KiB);
    }

    std::multiset<uint64_t> held;
    for (const auto& [address, size] : machine.memory.held()) held.insert(size);
    EXPECT_EQ(held, expected);
}

void check_seed(const checked_machine& machine) {
    const auto has_run = [](const bytes& data, uint8_t byte) {
        return std::search_n(data.begin(), data.end(), 4, byte) != data.end();
    };
    for (const uint8_t byte :
         {fake::rng::raw_byte, fake::rng::default_byte, stored_seed_byte, earlier_seed_byte})
        EXPECT_FALSE(has_run(machine.pool.freed(), byte)) << "freed memory holds " << +byte;

    const bytes table = machine.pool.contents_of(machine.tables.find("seed"));
    EXPECT_TRUE(has_run(table, earlier_seed_byte));
    EXPECT_FALSE(has_run(table, stored_seed_byte) && machine.variables.contains("seed:RandomSeed"))
        << "the next boot would use the same seed";
}

// Every road names a tree. Only a doubt about secure boot may put the firmware's in its place.
void check_tree(const checked_machine& machine, const std::string& failed_call) {
    EXPECT_EQ(fdt_check_full(to_pointer(machine.kernel.fdt_address), machine.kernel.fdt_size), 0);
    const bool ignored = failed_call.starts_with("GetVariable") &&
                         machine.said("ERROR: Ignoring DTB from command line.\n");
    EXPECT_EQ(text_of(machine.kernel, "/", "model"), ignored ? "firmware" : "file");
}

// The firmware itself objects to open files, to freeing a table that is installed, and to all
// that must not follow ExitBootServices.
void check_aftermath(const checked_machine& machine, std::optional<efi_status> outcome,
                     const std::string& failed_call = "") {
    if (outcome == handed_over) {
        check_tree(machine, failed_call);
        EXPECT_TRUE(machine.tables.find("exit-map") && machine.tables.find("cpu-mode"));
    } else {
        EXPECT_TRUE(has_called_exit(machine) || !machine.complaints().empty()) << "no reason given";
    }
    check_pool(machine);
    check_pages(machine);
    check_seed(machine);
}

lines calls_of_undisturbed_boot(const road& way) {
    equipped_machine machine{way};
    EXPECT_EQ(machine.boot(), way.outcome);
    check_aftermath(machine, way.outcome);
    for (const char* name : {"cpu-mode", "display", "event-log", "initrd", "seed", "memreserve"})
        EXPECT_EQ(machine.calls.count(std::string{"InstallTable "} + name), 1) << name;
    return machine.calls.all();
}

using FailureSweep = testing::TestWithParam<std::tuple<road, efi_status>>;

TEST_P(FailureSweep, EveryBootEndsCleanly) {
    const auto& [way, status] = GetParam();
    const lines calls = calls_of_undisturbed_boot(way);
    size_t survived = 0;

    for (size_t i = 0; i < calls.size() && !HasFailure(); ++i) {
        SCOPED_TRACE("failing call " + std::to_string(i) + ", " + calls[i]);
        equipped_machine machine{way};
        machine.calls.fail("", status, i + 1);
        const auto outcome = machine.boot();
        ASSERT_EQ(machine.calls.all().at(i), calls[i]);
        check_aftermath(machine, outcome, calls[i]);
        survived += outcome == handed_over;
    }
    std::printf("Failed %zu calls in turn; %zu boots reached the kernel.\n", calls.size(),
                survived);
}

INSTANTIATE_TEST_SUITE_P(Roads, FailureSweep,
                         testing::Combine(testing::ValuesIn(roads), testing::ValuesIn(statuses)),
                         [](const auto& test) {
                             return std::get<road>(test.param).name +
                                    ("_" + hex(std::get<efi_status>(test.param)));
                         });

} // namespace
