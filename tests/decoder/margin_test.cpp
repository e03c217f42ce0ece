// The symbol loop reads its input unchecked. These tests end the input at every awkward place, to
// show that the 21-byte margin and the carry keep it inside the buffer and lose nothing.
#include "tests/decoder/lzma2_checks.h"

namespace {

constexpr size_t margin = 21;
constexpr size_t chunk_header_size = 6;

TEST(Margin, ACutChunkYieldsJustTheSymbolsThatBeginAMarginBeforeTheCut) {
    const bytes plain = noise(100);
    lzma2_writer writer;
    std::vector<size_t> symbol_starts;
    for (const uint8_t literal : plain) {
        symbol_starts.push_back(chunk_header_size + writer.packed_bytes_read());
        writer.literals(bytes{literal});
    }
    const bytes chunk = writer.chunk(0xe0);

    for (size_t cut = 1; cut < chunk.size(); ++cut) {
        SCOPED_TRACE(cut);
        const auto safe_symbols =
            std::ranges::count_if(symbol_starts, [&](size_t at) { return at + margin <= cut; });
        const lzma2_run run = run_lzma2(std::span{chunk}.first(cut));
        EXPECT_EQ(run.result, xzd_ok);
        EXPECT_EQ(run.input_used, cut);
        EXPECT_EQ(run.output, bytes(plain.begin(), plain.begin() + safe_symbols));
    }
}

TEST(Margin, AWholeChunkIsDecodedHoweverLittleFollowsIt) {
    for (const size_t size : {1, 15, 30, 100}) {
        const bytes plain = noise(size);
        const bytes chunk = lzma2_writer{}.literals(plain).chunk(0xe0);
        for (size_t following = 0; following < 2 * margin; ++following) {
            SCOPED_TRACE(testing::Message() << size << " bytes, followed by " << following);
            const lzma2_run run = run_lzma2(join({chunk, bytes(following)}));
            EXPECT_EQ(run.result, following == 0 ? xzd_ok : xzd_finished);
            EXPECT_EQ(run.output, plain);
        }
    }
}

// Teaches the model, bit by bit, to expect anything but the longest match from the furthest
// distance. The deepest bits come first, because the way to them would undo the other lessons.
void mislead(lzma2_writer& writer) {
    constexpr int lessons = 150; // Enough to bring a probability to its extreme.
    for (uint32_t bit = 0; bit < 8; ++bit)
        for (int i = 0; i < lessons; ++i) writer.match(0, 273 - (1 << bit));
    for (const uint32_t low_bits : {0b0111, 0b0011, 0b0001, 0b0000})
        for (int i = 0; i < lessons; ++i) writer.match(0x10000 + low_bits, 10);
    for (int i = 0; i < lessons; ++i) writer.match(0, 5);
    for (int i = 0; i < lessons; ++i) writer.literals("abcd").short_repeat();
    writer.literals(bytes(4 * lessons, 'a'));
}

TEST(Margin, AVeryLongSymbolIsNotReadPastTheInput) {
    lzma2_writer writer;
    mislead(writer.literals("a"));
    const bytes lessons = writer.chunk(0xe0);
    const bytes chunk = writer.match(0xffffffff, 273).chunk(0x80);
    ASSERT_GE(chunk.size(), 10U + 16) << "the symbol is shorter than intended";

    const bytes data = join({lessons, chunk, end_marker_and_margin});
    const size_t chunk_end = lessons.size() + chunk.size();
    for (size_t cut = lessons.size(); cut <= data.size(); ++cut) {
        const lzma2_run run = run_lzma2(std::span{data}.first(cut), {.room = 0x80000});
        EXPECT_EQ(run.result, cut < chunk_end ? xzd_ok : xzd_corrupt) << cut;
    }
}

TEST(Margin, SymbolsThatOverrunTheirChunkAreCaughtWhereverTheInputEnds) {
    const bytes packed = lzma2_writer{}.literals(noise(60)).packed();
    for (size_t size = 5; size < packed.size(); ++size) {
        const bytes chunk = lzma_chunk(0xe0, 60, {packed.begin(), packed.begin() + size});
        for (size_t following = 0; following <= margin + 1; ++following)
            EXPECT_EQ(run_lzma2(join({chunk, bytes(following)}), {.room = 60}).result, xzd_corrupt)
                << size << " packed bytes, followed by " << following;
    }
}

// Only input that arrives in pieces tops the carry up, or leaves part of it for the next run.
TEST(Margin, TheCarryJoinsPiecesOfAnySize) {
    lzma2_writer writer;
    const bytes chunks = join({
        writer.literals(noise(150)).match(140, 200).literals(bytes(300, 'a')).chunk(0xe0),
        writer.stored(0x02, noise(30, 2)),
        writer.literals("b").chunk(0x80),
        writer.match(500, 30).literals(noise(70, 3)).chunk(0x80),
    });
    for (size_t piece_size = 1; piece_size <= 4 * margin; ++piece_size) {
        SCOPED_TRACE(piece_size);
        expect_chunks_decode(chunks, writer.plain(), {.piece_size = piece_size});
    }
}

} // namespace
