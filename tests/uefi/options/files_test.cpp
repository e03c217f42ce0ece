// The files that the load options name: finding the names and their volumes, and loading them.
#include "uefi/options/files.h"

#include "tests/fake_firmware/device_paths.h"
#include "tests/fake_firmware/volume.h"
#include "tests/uefi/checked_machine.h"

namespace {

using namespace std::string_literals;
using names = std::vector<std::u16string>;

struct machine_with_disk : checked_machine {
    using checked_machine::checked_machine;

    page_block load(phys_addr soft_limit = highest_address,
                    phys_addr hard_limit = highest_address) {
        return uefi_load_option_files(image, u"dtb=", soft_limit, hard_limit);
    }

    bytes loaded() {
        const page_block block = load();
        EXPECT_EQ(block.status(), EFI_SUCCESS);
        EXPECT_EQ(memory.held(), (page_ledger{{block.address(), align_up(block.size(), 4096)}}));
        EXPECT_TRUE(pool.held().empty());
        return memory_at(block.address(), block.size());
    }

    void expect_failure(efi_status status, const std::string& message) {
        const page_block block = load();
        EXPECT_EQ(block.status(), status);
        EXPECT_EQ(console.messages(), lines{message});
        EXPECT_TRUE(holds_nothing());
    }

    fake::volume disk;
};

// The options end with their last unit, and poison follows.
TEST(OptionFiles, NamesAreFoundAnywhereInTheOptions) {
    const std::u16string longest(255, u'n');
    const std::pair<std::u16string, names> cases[] = {
        {u"", {}},
        {u"dtb DTB=a dtb=", {}},
        {u"dtb=a", {u"a"}},
        {u"dtb=a dtb=b\ndtb=c\0dtb=d\0"s, {u"a", u"b", u"c", u"d"}},
        {u"nodtb=\"a\tb\r c\"", {u"\"a\tb\r"}},
        {u"dtb=adtb=b", {u"adtb=b"}},
        {u"dtb= a", {u""}},
        {u"dtb=/\\/boot/\u00e9\\a", {u"boot\\\u00e9\\a"}},
        {u"dtb=//", {u"\\"}},
        {u"dtb=" + longest + u"dtb=b", {longest, u"b"}},
    };
    for (const auto& [options, expected] : cases) {
        SCOPED_TRACE(fake::narrow(options));
        machine_with_disk machine{options};
        machine.disk.any_other_file = fake::file{{1}};
        EXPECT_EQ(machine.load().status(), expected.empty() ? EFI_NOT_READY : EFI_SUCCESS);
        EXPECT_EQ(machine.disk.names_asked_for, expected);
    }
}

TEST(OptionFiles, LieBackToBackAndMoveOnlyToGainAPage) {
    machine_with_disk machine{u"dtb=empty dtb=a dtb=empty dtb=b dtb=c"};
    const bytes a = noise(4000, 1), b = noise(96, 2), c = noise(1, 3);
    machine.disk.files = {{u"a", {a}}, {u"b", {b}}, {u"c", {c}}, {u"empty", {}}};
    machine.disk.longest_read = 1500;

    EXPECT_EQ(machine.loaded(), join({a, b, c}));
    EXPECT_EQ(
        machine.calls.matching({"AllocatePages", "Read", "FreePages 1"}),
        (lines{"AllocatePages 1 below 0xffffffff", "Read 4000", "Read 2500", "Read 1000", "Read 96",
               "AllocatePages 2 below 0xffffffff", "FreePages 1 at 0x6ffff000", "Read 1"}));
}

TEST(OptionFiles, TheSoftLimitYieldsOnlyToALackOfMemory) {
    machine_with_disk machine{u"dtb=a"};
    machine.disk.files[u"a"] = {{1}};
    EXPECT_EQ(machine.load(0x4fffffff, 0x5fffffff).address(), 0x4ffff000);
    EXPECT_EQ(machine.load(0x3fffffff, 0x5fffffff).address(), 0x5ffff000);
    EXPECT_EQ(machine.load(0x6fffffff, 0x5fffffff).address(), 0x5ffff000);

    machine.calls.fail("AllocatePages", EFI_NOT_FOUND);
    EXPECT_EQ(machine.load(0x4fffffff, 0x5fffffff).status(), EFI_NOT_FOUND);
}

TEST(OptionFiles, AFailureLosesTheEarlierFilesToo) {
    for (const auto& [call, message] : {
             std::pair{"HandleProtocol", "ERROR: Failed to handle fs_proto\n"},
             {"OpenVolume", "ERROR: Failed to open volume\n"},
             {"Open ", "ERROR: Failed to open file: dir\\b\n"},
             {"GetInfo", "ERROR: Failed to get file info\n"},
             {"AllocatePages", "ERROR: Failed to allocate memory for files\n"},
             {"Read", "ERROR: Failed to read file\n"},
         }) {
        // To our callers, EFI_NOT_READY would mean that no file was named.
        for (const auto& [given, passed_on] :
             {std::pair{device_error, device_error}, {EFI_NOT_READY, EFI_LOAD_ERROR}}) {
            machine_with_disk machine{u"dtb=a dtb=dir/b"};
            machine.disk.any_other_file = fake::file{noise(5000)};
            machine.calls.fail(call, given, 2);
            machine.expect_failure(passed_on, message);
        }
    }
}

TEST(OptionFiles, AFileThatCannotBeLoadedWholeIsAFailure) {
    const std::string unreadable = "ERROR: Failed to read file\n";
    const std::string too_large = "ERROR: Failed to allocate memory for files\n";
    const struct {
        fake::file second;
        efi_status status;
        std::string message;
    } cases[] = {
        {{noise(10), 11}, EFI_LOAD_ERROR, unreadable},
        {{.contents = noise(8192), .is_folder = true}, EFI_LOAD_ERROR, unreadable},
        {{.contents = {}, .is_folder = true}, EFI_LOAD_ERROR, unreadable},
        {{noise(10), 0x1'0000000a}, EFI_OUT_OF_RESOURCES, too_large},
        {{noise(10), UINT64_MAX}, EFI_OUT_OF_RESOURCES, too_large},
        {{noise(10), 0xffffffff}, EFI_OUT_OF_RESOURCES, too_large}, // The total would wrap,
        {{noise(10), 0xffffef9d}, EFI_OUT_OF_RESOURCES, too_large}, // or its last page.
        {{noise(10), {}, std::u16string(256, u'n')},
         EFI_BUFFER_TOO_SMALL,
         "ERROR: Failed to get file info\n"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        machine_with_disk machine{u"dtb=a dtb=b"};
        machine.disk.files = {{u"a", {noise(100)}}, {u"b", each.second}};
        machine.expect_failure(each.status, each.message);
        EXPECT_EQ(machine.calls.count("AllocatePages"), 1);
    }
}

TEST(OptionFiles, AReadOfMoreThanWasAskedForIsNotBelieved) {
    machine_with_disk machine{u"dtb=a"};
    machine.disk.files[u"a"] = {noise(100)};
    machine.disk.read_exaggeration = 1;
    machine.expect_failure(EFI_LOAD_ERROR, "ERROR: Failed to read file\n");
    EXPECT_EQ(machine.calls.count("Read"), 1);
}

// Which disk a file came from shows in its one byte.
struct machine_with_two_disks : machine_with_disk {
    explicit machine_with_two_disks(std::u16string_view options) : machine_with_disk{options} {
        disk.any_other_file = fake::file{{1}};
        second_disk.any_other_file = fake::file{{2}};
    }

    // Poison follows the end node.
    void answer_with(const bytes& nodes) {
        converter.fixed_answer = join({fake::second_disk_node(), nodes, fake::end_node()});
    }

    fake::path_converter converter;
    fake::volume second_disk{fake::second_disk_node()};
};

TEST(DevicePathNames, LeadToOtherVolumes) {
    machine_with_two_disks machine{u"dtb=Ctrl(0x1)/boot/a dtb=b dtb=Ctrl(0x1)/c"};
    EXPECT_EQ(machine.loaded(), (bytes{2, 1, 2}));
    EXPECT_EQ(machine.second_disk.names_asked_for, (names{u"boot\\a", u"c"}));
    EXPECT_EQ(machine.calls.count("LocateProtocol"), 1);
}

TEST(DevicePathNames, ThatLeadNowhereArePathsOnTheImagesVolume) {
    const std::u16string as_written = u"Ctrl(0x1)\\a";
    const lines cannot_open{"ERROR: Failed to open volume\n"};
    const struct {
        const char* call;
        efi_status status;
        std::u16string name;
        lines messages = {};
    } cases[] = {
        {"LocateProtocol", device_error, as_written},
        {"ConvertTextToDevicePath", device_error, as_written},
        {"LocateDevicePath", device_error, as_written},
        {"HandleProtocol", device_error, as_written},
        {"OpenVolume", EFI_NOT_FOUND, u"a", cannot_open},
        {"OpenVolume", EFI_UNSUPPORTED, u"a", cannot_open},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.call);
        machine_with_two_disks machine{u"dtb=Ctrl(0x1)/a"};
        machine.calls.fail(each.call, each.status);
        EXPECT_EQ(machine.loaded(), bytes{1});
        EXPECT_EQ(machine.disk.names_asked_for, names{each.name});
        EXPECT_EQ(machine.console.messages(), each.messages);
    }
}

TEST(DevicePathNames, ABrokenVolumeIsFinal) {
    machine_with_two_disks machine{u"dtb=Ctrl(0x1)/a"};
    machine.calls.fail("OpenVolume");
    machine.expect_failure(device_error, "ERROR: Failed to open volume\n");
}

TEST(DevicePathNames, MustGoOnWithAFileNode) {
    for (const auto& [node, type] : {std::pair{fake::end_node(), "(7f, ff)\n"},
                                     {fake::path_node(4, 3, {}), "(4, 3)\n"},
                                     {fake::path_node(3, 4, {}), "(3, 4)\n"}}) {
        machine_with_two_disks machine{u"dtb=a"};
        machine.answer_with(node);
        machine.expect_failure(EFI_LOAD_ERROR,
                               "WARNING: Unexpected device path node type: "s + type);
    }
}

TEST(DevicePathNames, TheFileNodesAreJoinedWithinTheirBoundsAndOurs) {
    using fake::file_node;
    const std::u16string long_name(200, u'n');
    const std::pair<bytes, std::u16string> cases[] = {
        {fake::path_node(4, 4, {'a', 0, 'b', 0}), u"ab"},
        {fake::path_node(4, 4, {'a', 0, 'b'}), u"a"},
        {fake::path_node(4, 4, {}), u""},
        {{4, 4, 3, 0}, u"as-written"},
        {file_node(std::u16string(300, u'n')), std::u16string(255, u'n')},
        {join({file_node(u"a"), file_node(u"b\\c"), file_node(u"d")}), u"a\\b\\c\\d"},
        {join({file_node(u"\\a\\"), file_node(u"\\b"), file_node(u"\\c")}), u"\\a\\b\\c"},
        {join({file_node(u""), file_node(u"a\0x"s), file_node(u""), file_node(u"b")}), u"a\\b"},
        {join({fake::path_node(4, 4, {'a', 0, 'x'}), file_node(u"b")}), u"a\\b"},
        {join({file_node(u"a"), {4, 4, 0, 0}}), u"a"},
        {join({file_node(u"a"), fake::path_node(4, 3, {}), file_node(u"b")}), u"a"},
        {join({file_node(long_name), file_node(long_name), file_node(u"b")}),
         long_name + u'\\' + long_name.substr(0, 54)},
    };
    for (const auto& [nodes, name] : cases) {
        machine_with_two_disks machine{u"dtb=as-written"};
        machine.answer_with(nodes);
        EXPECT_EQ(machine.loaded(), bytes{2});
        EXPECT_EQ(machine.second_disk.names_asked_for, names{name});
    }
}

} // namespace
