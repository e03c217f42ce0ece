/*
 * Puts each stream through the decoder twice: straight into xzd_stream_decode, to see its result
 * and positions, and then through xzd_decompress_buffer, to see its status, message and output.
 * The message callback takes no context, so what it hears passes through `reported`, which
 * decompress clears before each call. The heap is reset before either run, which lets the checks
 * after the second one compare its next free address with its start.
 */
#include "tests/decoder/stream_checks.h"

#include <gtest/gtest.h>

#include "boot/heap.h"
#include "decoder/crc32.h"
#include "decoder/decompress.h"
#include "decoder/stream.h"
#include "scripts/host/hosted_loader.h"
#include "tests/harness/exact_buffer.h"

namespace {

std::optional<std::string> reported;

// The real callback never returns, so everything must have been released before it.
void note_message(const char* message) {
    EXPECT_EQ(reported, std::nullopt) << "a second message: " << message;
    EXPECT_EQ(boot_heap_live_count, 0);
    reported = message;
}

struct container_run {
    uint32_t result;
    uint32_t in_pos;
    uint32_t out_pos;
};

container_run run_container(const bytes& stream, uint32_t room) {
    const exact_buffer input{stream};
    const exact_buffer output{room};
    xzd_io_buffers io{input.data(), 0, input.size(), output.data(), 0, output.size()};

    // This path goes round the entry, so the heap and the CRC table have to be made ready here,
    // before the decoder is created.
    reset_hosted_heap();
    xzd_crc32_build_table();
    const xzd_result result = xzd_stream_decode(*xzd_decoder_create(), io);
    return {result, io.in_pos, io.out_pos};
}

} // namespace

decompression decompress(const bytes& stream, uint32_t room,
                         std::optional<uint32_t> expected_size) {
    const exact_buffer input{stream};
    const exact_buffer output{room};
    reported.reset();
    std::ranges::fill(xzd_crc32_table, 0); // The entry must build it.

    const int status = xzd_decompress_buffer(input.data(), input.size(), output.data(),
                                             note_message, expected_size);
    EXPECT_EQ(status, reported ? -1 : 0);
    EXPECT_EQ(boot_heap_live_count, 0);
    return {reported, output.first(room)};
}

void expect_stream_decodes(const bytes& stream, const bytes& plain) {
    const container_run run = run_container(stream, plain.size());
    EXPECT_EQ(run.result, 1U);
    EXPECT_EQ(run.in_pos, stream.size());
    EXPECT_EQ(run.out_pos, plain.size());

    // run_container does not release its decoder, so the heap starts afresh before the entry is
    // held to leaving nothing behind.
    reset_hosted_heap();
    const auto [message, output] = decompress(stream, plain.size(), plain.size());
    EXPECT_EQ(message, std::nullopt);
    EXPECT_EQ(output, plain);
    EXPECT_EQ(boot_heap_next, boot_heap_start);
}

void expect_stream_refused(const bytes& stream, const refusal& expected, uint32_t room) {
    const container_run run = run_container(stream, room);
    EXPECT_EQ(run.result, expected.result);
    // A refused stream leaves both positions at 0, even if the fault comes after blocks that
    // decode.
    EXPECT_EQ(run.in_pos, 0U);
    EXPECT_EQ(run.out_pos, 0U);

    reset_hosted_heap();
    EXPECT_EQ(decompress(stream, room, room).message, expected.message);
    EXPECT_EQ(boot_heap_next, boot_heap_start);
}
