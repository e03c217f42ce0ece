// Raw LZMA2 data for the chunk decoder, with no CRC in the way. They are decoded whole, in pieces
// through the carry, and by liblzma, and the three must agree.
//
// The input is the room (two bytes), the dictionary byte, the piece size less one, and the data.
#include <lzma.h>

#include "support/bytes.h"
#include "tests/decoder/lzma2_runner.h"
#include "tests/fuzz/require.h"

namespace {

lzma2_run run_liblzma(std::span<const uint8_t> data, const lzma2_setup& setup) {
    lzma_options_lzma options{};
    options.dict_size = (2 + setup.dictionary_byte % 2) << (11 + setup.dictionary_byte / 2);
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    require(lzma_raw_decoder(&stream, filters) == LZMA_OK, "liblzma starts");

    const exact_buffer output{setup.room};
    stream.next_in = data.data();
    stream.avail_in = data.size();
    stream.next_out = output.data();
    stream.avail_out = output.size();
    const bool finished = lzma_code(&stream, LZMA_FINISH) == LZMA_STREAM_END;
    lzma2_run run{finished ? xzd_finished : xzd_corrupt, stream.total_in,
                  output.first(stream.total_out)};
    lzma_end(&stream);
    return run;
}

// On bad data decoders give up at different points, but up to there they write the same.
void require_agreement(const lzma2_run& run, const lzma2_run& reference) {
    const size_t common = std::min(run.output.size(), reference.output.size());
    require(std::equal(run.output.begin(), run.output.begin() + common, reference.output.begin()),
            "the same bytes are written");
    if (reference.result != xzd_finished) return;
    require(run.result == xzd_finished, "sound data are accepted");
    require(run.input_used == reference.input_used && run.output.size() == reference.output.size(),
            "sound data end at the same place");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < 4) return 0;
    const std::span data{input + 4, size - 4};

    // Dictionaries up to 96 KiB, which is more than any room.
    lzma2_setup setup{.room = load_le16(input), .dictionary_byte = uint8_t(input[2] % 10)};
    const lzma2_run whole = run_lzma2(data, setup);
    setup.piece_size = input[3] + 1;
    const lzma2_run in_pieces = run_lzma2(data, setup);
    require_agreement(whole, in_pieces);
    require_agreement(in_pieces, whole);

    // One way only: liblzma also insists that a range decoder's first byte is 0.
    const lzma2_run peer = run_liblzma(data, setup);
    require_agreement(whole, peer);
    require_agreement(in_pieces, peer);
    return 0;
}
