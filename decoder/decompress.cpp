#include "decoder/decompress.h"

#include "decoder/crc32.h"
#include "decoder/stream.h"

namespace {

const char* message_for(xzd_result failure) {
    switch (failure) {
    case xzd_out_of_memory: return "XZ decompressor ran out of memory";
    case xzd_not_xz: return "Input is not in the XZ format (wrong magic bytes)";
    case xzd_unsupported_options:
        return "Input was encoded with settings that are not supported by this XZ decoder";
    case xzd_corrupt:
    case xzd_no_progress: return "XZ-compressed data is corrupt";
    default: return "Bug in the XZ decompressor";
    }
}

} // namespace

int xzd_decompress_buffer(const uint8_t* in, uint32_t in_len, uint8_t* out,
                          xzd_error_callback error_callback,
                          std::optional<uint32_t> expected_size) {
    xzd_crc32_build_table();

    xzd_io_buffers io{.in = in,
                      .in_pos = 0,
                      .in_size = in_len,
                      .out = out,
                      .out_pos = 0,
                      .out_size = expected_size.value_or(UINT32_MAX)};
    xzd_stream_state* decoder = xzd_decoder_create();
    xzd_result result = decoder ? xzd_stream_decode(*decoder, io) : xzd_out_of_memory;
    xzd_decoder_destroy(decoder);

    if (result == xzd_finished && expected_size && io.out_pos != *expected_size)
        result = xzd_corrupt;
    if (result == xzd_finished) return 0;
    error_callback(message_for(result));
    return -1;
}
