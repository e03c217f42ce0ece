// Raw load options, through the command line and its options, and through the search for files.
// Both are held against a plain reading of the same text.
//
// The input is the load options, whole.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

#include "tests/fake_firmware/device_paths.h"
#include "tests/fake_firmware/volume.h"
#include "tests/fuzz/require_clean.h"
#include "uefi/options/command_line.h"
#include "uefi/options/files.h"
#include "uefi/options/load_options.h"

namespace {

using namespace std::string_view_literals;

// By the host's converter, with U+FFFD for each unit that it refuses. It stops at half a pair.
std::string to_utf8(std::u16string text) {
    static const iconv_t converter = iconv_open("UTF-8", "UTF-16LE");
    std::string result(3 * text.size(), '\0');
    auto* in = reinterpret_cast<char*>(text.data());
    char* out = result.data();
    size_t in_left = 2 * text.size();
    size_t out_left = result.size();
    while (iconv(converter, &in, &in_left, &out, &out_left) == size_t(-1) && errno == EILSEQ)
        text[text.size() - in_left / 2] = 0xfffd;
    result.resize(result.size() - out_left);
    return result;
}

std::string whole_items_of(const std::string& line) {
    if (line.size() < 1024) return line;

    size_t cut = 0;
    bool quoted = false;
    for (size_t i = 0; i < 1024; ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (!quoted && std::isspace(static_cast<uint8_t>(line[i]))) cut = i;
    }
    return line.substr(0, cut);
}

std::string expected_command_line(const std::u16string& options) {
    const std::string text = to_utf8(options);
    std::string line = whole_items_of(text.substr(0, text.find_first_of("\0\n"sv)));

    // The first half of a pair is dropped at the end of the line, and replaced anywhere else.
    size_t units = 0;
    for (const uint8_t byte : line) units += byte >= 0xf0 ? 2 : (byte & 0xc0) != 0x80;
    if (units != 0 && (options[units - 1] & 0xfc00) == 0xd800) line.resize(line.size() - 3);
    return line;
}

// What is behind the device goes through file nodes, which drops empty ones and doubled separators.
std::u16string expected_path(std::u16string name) {
    constexpr auto device = u"Ctrl(0x1)/"sv;
    const bool on_device = name.starts_with(device);
    if (on_device) name.erase(0, name.find_first_not_of(u'/', device.size()));
    std::replace(name.begin(), name.end(), u'/', u'\\');

    const auto doubled = [](char16_t left, char16_t right) {
        return left == u'\\' && right == u'\\';
    };
    if (on_device) name.erase(std::unique(name.begin(), name.end(), doubled), name.end());
    return name;
}

std::vector<std::u16string> expected_names(const std::u16string& options) {
    std::vector<std::u16string> names;
    for (size_t at = options.find(u"dtb="); at != options.npos && at + 4 < options.size();
         at = options.find(u"dtb=", at)) {
        at = std::min(options.find_first_not_of(u"/\\", at + 4), options.size() - 1);
        std::u16string name = options.substr(at, 255);
        name = name.substr(0, name.find_first_of(u"\0\n "sv));
        at += name.size();
        names.push_back(expected_path(name));
    }
    return names;
}

void try_command_line(const fake::machine& machine, const std::u16string& options) {
    const auto line = uefi_load_options_to_utf8(machine.image);
    require(line && !failed(uefi_apply_cmdline_options(line.get())), "any options are accepted");
    require(line.get() == expected_command_line(options), "the kernel gets the first line");
}

void try_file_search(fake::machine& machine, const std::u16string& options) {
    constexpr uint32_t file_size = 1500;
    fake::path_converter converter;
    fake::volume disk;
    disk.any_other_file = fake::file{bytes(file_size, 0xf1)};
    machine.handles.add({"the-same-disk", fake::second_disk_node(), {{"file-system", &disk}}});

    const page_block block =
        uefi_load_option_files(machine.image, u"dtb=", highest_address, highest_address);
    const auto names = expected_names(options);
    require(disk.names_asked_for == names, "the files that are named are opened");
    require(block.status() == (names.empty() ? EFI_NOT_READY : EFI_SUCCESS), "they are loaded");
    require(std::count(block.data(), block.data() + block.size(), 0xf1) ==
                file_size * std::ssize(names),
            "they are loaded whole");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    std::u16string options(size / 2, u'\0');
    std::memcpy(options.data(), input, 2 * options.size());

    fake::machine machine;
    machine.set_load_options(bytes_of(input, size));
    try_command_line(machine, options);
    try_file_search(machine, options);
    require_clean(machine);
    return 0;
}
