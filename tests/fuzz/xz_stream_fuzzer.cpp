// A payload for the decoder's entry: an XZ stream and its size word, of which 16 bits count.
//
// A mutation nearly always breaks a CRC, which would hide the parser behind it, so each input is
// also decoded with its CRCs made right again.
#include <cstring>

#include "boot/heap.h"
#include "decoder/crc32.h"
#include "decoder/decompress.h"
#include "scripts/host/hosted_loader.h"
#include "support/bytes.h"
#include "tests/fuzz/require.h"
#include "tests/harness/exact_buffer.h"

namespace {

constexpr size_t header_size = 12;
constexpr size_t footer_size = 12;
constexpr size_t crc32_size = 4;

int messages;

void count_message(const char* message) {
    require(std::strstr(message, "XZ format") || std::strstr(message, "not supported") ||
                std::strstr(message, "corrupt"),
            "a refusal blames the input");
    ++messages;
}

void decode(const exact_buffer& stream, uint32_t expected_size) {
    const exact_buffer output{expected_size};
    reset_hosted_heap();
    messages = 0;
    const int status = xzd_decompress_buffer(stream.data(), stream.size(), output.data(),
                                             count_message, expected_size);
    require((status == 0 && messages == 0) || (status == -1 && messages == 1),
            "a failure is reported once");
    require(boot_heap_live_count == 0 && boot_heap_next == boot_heap_start,
            "the heap is back at its start");
}

void seal(const uint8_t* data, size_t size, uint8_t* field) {
    const uint32_t crc = xzd_crc32_update(data, size, 0);
    std::memcpy(field, &crc, sizeof(crc));
}

// Those that can be found without decoding. Seeds without a check stand in for the blocks' own.
void mend_crcs(const exact_buffer& stream) {
    if (stream.size() < header_size + footer_size) return;
    uint8_t* const blocks = stream.data() + header_size;
    uint8_t* const footer = stream.data() + stream.size() - footer_size;
    const size_t between = footer - blocks;

    seal(blocks - 6, 2, blocks - crc32_size); // The Stream Flags.
    seal(footer + crc32_size, 6, footer);     // The Backward Size and the Stream Flags.

    const size_t block_header = size_t{blocks[0]} * 4;
    if (block_header != 0 && block_header + crc32_size <= between)
        seal(blocks, block_header, blocks + block_header);

    const size_t index = size_t{load_le32(footer + crc32_size)} * 4;
    if (index + crc32_size <= between)
        seal(footer - crc32_size - index, index, footer - crc32_size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < 4) return 0;
    // Without the size word behind it, a read past the stream's end shows.
    const exact_buffer stream{std::span{input, size - 4}};
    const uint32_t expected_size = load_le16(input + stream.size());

    decode(stream, expected_size); // Builds the CRC table too.
    mend_crcs(stream);
    decode(stream, expected_size);
    return 0;
}
