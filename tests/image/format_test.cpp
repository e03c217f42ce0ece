// The file as boot loaders and UEFI firmware read it.
#include <gtest/gtest.h>

#include "support/integers.h"
#include "tests/harness/image.h"

namespace {

// Links an image around a payload of chosen length and compares it with a layout worked out
// separately from the place of boot_payload and the test parameter. The headers are written down
// as lists of name, width and value, which expect_fields reads one after another; the offset it
// returns tells where the next header begins. The tests then go on to the sections, the payload
// and the table of addresses in the data, which must account for the whole BSS. A last test,
// without the fixture, limits the size of the code.
struct field {
    const char* name;
    uint32_t width;
    uint64_t value;
};

// The parameter is how far the payload's end lies before a page boundary. The link takes any bytes,
// so the size word can be made to end the page, to straddle it or to start the next.
class ImageFormat : public testing::TestWithParam<uint32_t> {
protected:
    // The fields follow each other from `offset` on. Returns where they end.
    uint32_t expect_fields(uint32_t offset, std::initializer_list<field> fields) const {
        for (const auto& [name, width, value] : fields) {
            uint64_t found = 0;
            // The lowest byte comes first: 50 45 00 00 in the file is read as 0x4550. A width can
            // be at most 8, and at() throws if a field runs past the end of the image.
            for (uint32_t i = 0; i < width; ++i) found |= uint64_t{image.at(offset++)} << 8 * i;
            EXPECT_EQ(found, value) << name;
        }
        return offset;
    }

    bytes slice(uint32_t start, uint32_t end) const {
        const auto part = std::span{image}.subspan(start, end - start);
        return {part.begin(), part.end()};
    }

    void expect_zeros(uint32_t start, uint32_t end) const {
        // bytes(n) is n zeros. An empty range passes, as the padding after the size word does when
        // that word ends its page.
        EXPECT_EQ(slice(start, end), bytes(end - start));
    }

    // Its four bytes all differ, so a wrong byte order would show.
    static constexpr uint32_t kernel_size = 0x018985b8;

    // Members are initialized in the order of their declaration, and each of these builds on
    // earlier ones, so they must not be rearranged.
    const uint32_t payload_start = symbol_offset("boot_payload");
    // If the payload started at 0xd400, the parameters 4, 3 and 0 would put the size word at
    // 0x10ffc, 0x10ffd and 0x11000. It then ends at 0x11000, 0x11001 and 0x11004, so the data
    // would start at 0x11000 in the first case and at 0x12000 in the others.
    const uint32_t size_word = align_up(payload_start, 0x1000) + 0x2000 - GetParam();
    const uint32_t data = align_up(size_word + 4, 0x1000);
    // The headers fill the first page, and the text is what lies between them and the data.
    const uint32_t text_size = data - 0x1000;
    const uint32_t bss = data + 0x200;

    const bytes payload = noise(size_word - payload_start);
    const bytes image = link_image(payload, kernel_size);
};

INSTANTIATE_TEST_SUITE_P(PayloadEnd, ImageFormat, testing::Values(4, 3, 0));

TEST_P(ImageFormat, BootHeaderAndExtensionTable) {
    // The file ends where the BSS begins, because the BSS takes no room in it.
    EXPECT_EQ(image.size(), bss);

    const uint32_t ext_table = symbol_offset("boot_ext_table");
    // The branch lies at 0x20. ARM counts from 8 bytes further on, and 0x3f6 words are 0xfd8
    // bytes, so it leads to 0x28 + 0xfd8 = 0x1000, the start of the text.
    expect_fields(0, {{"signature", 8, 0xe2255a4d'e2255a4d},
                      {"no-ops", 8, 0xe1a00000'e1a00000},
                      {"no-ops", 8, 0xe1a00000'e1a00000},
                      {"no-ops", 8, 0xe1a00000'e1a00000},
                      {"entry_branch", 4, 0xea0003f6},
                      {"image_magic", 4, 0x016f2818},
                      {"load_address", 4, 0},
                      {"image_end", 4, bss},
                      {"endian_flag", 4, 0x04030201},
                      {"ext_magic", 4, 0x45454545},
                      {"ext_table_offset", 4, ext_table},
                      {"pe_header_offset", 4, 0x40}});

    EXPECT_EQ(ext_table % 4, 0U);
    // The length of 6 words counts itself and the tag, but not the zero that ends the table.
    expect_fields(ext_table, {{"length_words", 4, 6},
                              {"tag", 4, 0x5a534c4b},
                              {"size_word_offset", 4, size_word},
                              {"kernel_zero_fill_size", 4, 0},
                              {"kernel_ram_offset", 4, 0x8000},
                              {"heap_size", 4, 0x10000},
                              {"end of the table", 4, 0}});
}

TEST_P(ImageFormat, PeHeaders) {
    // These fields take 24 bytes, so the optional header starts at 0x58. Its 0x90 bytes end at
    // 0xe8, where the section headers begin.
    const uint32_t optional_header = expect_fields(0x40, {{"Signature", 4, 0x4550},
                                                          {"Machine", 2, 0x1c2},
                                                          {"NumberOfSections", 2, 2},
                                                          {"TimeDateStamp", 4, 0},
                                                          {"PointerToSymbolTable", 4, 0},
                                                          {"NumberOfSymbols", 4, 0},
                                                          {"SizeOfOptionalHeader", 2, 0x90},
                                                          {"Characteristics", 2, 0x306}});
    // The size 0x11800 covers 0x200 bytes from the file, 0x418 of BSS, 0x1000 of stack and 0x10000
    // of heap. That makes 0x11618, rounded up to the file alignment of 0x200.
    const uint32_t directories = expect_fields(
        optional_header, {{"Magic", 2, 0x10b},
                          {"MajorLinkerVersion", 1, 2},
                          {"MinorLinkerVersion", 1, 0x14},
                          {"SizeOfCode", 4, text_size},
                          {"SizeOfInitializedData", 4, 0x11800},
                          {"SizeOfUninitializedData", 4, 0},
                          {"AddressOfEntryPoint", 4, symbol_offset("uefi_image_entry")},
                          {"BaseOfCode", 4, 0x1000},
                          {"BaseOfData", 4, data},
                          {"ImageBase", 4, 0},
                          {"SectionAlignment", 4, 0x1000},
                          {"FileAlignment", 4, 0x200},
                          {"OperatingSystemVersion", 4, 0},
                          {"MajorImageVersion", 2, 3},
                          {"MinorImageVersion", 2, 0},
                          {"SubsystemVersion", 4, 0},
                          {"Win32VersionValue", 4, 0},
                          {"SizeOfImage", 4, data + 0x11800},
                          {"SizeOfHeaders", 4, 0x1000},
                          {"CheckSum", 4, 0},
                          {"Subsystem", 2, 10},
                          {"DllCharacteristics", 2, 0},
                          {"SizeOfStackReserve and Commit", 8, 0},
                          {"SizeOfHeapReserve and Commit", 8, 0},
                          {"LoaderFlags", 4, 0},
                          {"NumberOfRvaAndSizes", 4, 6}});
    // The fields above take 96 of the 0x90 = 144 bytes. The other 48 are the six directories of 8
    // bytes each, which stay empty.
    expect_zeros(directories, optional_header + 0x90);
}

TEST_P(ImageFormat, SectionsLieInTheFileAsInMemory) {
    // Names are read as numbers too, so their letters appear in reverse: the lowest byte, 0x2e, is
    // the dot. Address and file offset are equal in both sections, so a boot loader that copies
    // the file as a whole gets the same layout as firmware that maps the sections.
    const uint32_t second = expect_fields(0xe8, {{"Name: .text", 8, 0x747865742e},
                                                 {"VirtualSize", 4, text_size},
                                                 {"VirtualAddress", 4, 0x1000},
                                                 {"SizeOfRawData", 4, text_size},
                                                 {"PointerToRawData", 4, 0x1000},
                                                 {"PointerToRelocations and Linenumbers", 8, 0},
                                                 {"NumberOfRelocations and Linenumbers", 4, 0},
                                                 {"Characteristics", 4, 0x60000020}});
    // The file supplies 0x200 bytes of this section, and the firmware fills the rest of its
    // virtual size with zeros.
    const uint32_t end = expect_fields(second, {{"Name: .data", 8, 0x617461642e},
                                                {"VirtualSize", 4, 0x11800},
                                                {"VirtualAddress", 4, data},
                                                {"SizeOfRawData", 4, 0x200},
                                                {"PointerToRawData", 4, data},
                                                {"PointerToRelocations and Linenumbers", 8, 0},
                                                {"NumberOfRelocations and Linenumbers", 4, 0},
                                                {"Characteristics", 4, 0xc0000040},
                                                {"filler", 8, 0xe320f000'e320f000}});
    // Two section headers of 40 bytes and the filler end at 0x140, and the rest of the first page
    // is padding.
    expect_zeros(end, 0x1000);
}

TEST_P(ImageFormat, PayloadAndSizeWordEndTheText) {
    EXPECT_EQ(payload_start % 4, 0U);
    EXPECT_EQ(slice(payload_start, size_word), payload);
    EXPECT_EQ(word_at(image, size_word), kernel_size);
    // With the parameter 4 there is no padding at all; with 3 and 0 it is nearly a page.
    expect_zeros(size_word + 4, data);
}

TEST_P(ImageFormat, GotNamesThePayloadTheHaltAndTheWholeBss) {
    // The data begins with a table of addresses, one word each.
    const auto entry = [this](uint32_t index) { return word_at(image, data + 4 * index); };
    EXPECT_EQ(entry(0), size_word + 4);
    EXPECT_EQ(entry(2), payload_start);
    EXPECT_EQ(entry(6), symbol_offset("boot_halt"));

    // The CRC table and six words fill the BSS, in any order.
    std::map<uint32_t, uint32_t> sizes = {{entry(4), 0x400}};
    // The map sorts by address, so the loop below finds a gap or an overlap whatever the order of
    // the entries. Two entries with the same address would merge into one, and the sum would fall
    // short of 0x400 + 6 * 4 = 0x418.
    for (const uint32_t index : {1, 3, 5, 7, 8, 9}) sizes[entry(index)] = 4;
    uint32_t next = bss;
    for (const auto& [address, size] : sizes) {
        EXPECT_EQ(address, next);
        next += size;
    }
    EXPECT_EQ(next, bss + 0x418);
}

TEST(ImageSize, CodeAndReadOnlyDataStayWithinTheirBudget) {
    // The text starts at 0x1000, and code and read-only data fill it up to the payload.
    EXPECT_LE(symbol_offset("boot_payload") - 0x1000, 54'452U);
}

} // namespace
