// LZMA2 chunks: their headers, what each kind resets, and how each must end.
#include "tests/decoder/lzma2_checks.h"

namespace {

// A chunk of one zero byte, which is sound in itself whatever the control byte resets.
bytes chunk_with(uint8_t control) {
    if (control < 0x80) return stored_chunk(control, {0});
    // A new writer encodes from fresh probabilities, whatever `control` says.
    return lzma2_writer{}.literals(bytes{0}).chunk(control);
}

TEST(Lzma2, TheEndMarkerAloneIsAnEmptyBlock) {
    expect_chunks_decode({}, {});
}

TEST(Lzma2, TheFirstChunkMustResetTheDictionary) {
    // 0x01 is a stored chunk and 0xe0 a compressed one, both with a dictionary reset. The others
    // reset less and must fail as a first chunk.
    for (const uint8_t control : {0x01, 0xe0}) expect_chunks_decode(chunk_with(control), {0});
    for (const uint8_t control : {0x02, 0x80, 0xa0, 0xc0})
        expect_chunks_corrupt(chunk_with(control));
    // The low five bits belong to the unpacked size, so 0xdf is the highest control byte without a
    // dictionary reset. It must be refused before the rest of the header arrives, while 0xff
    // merely waits for more.
    EXPECT_EQ(run_lzma2(bytes{0xdf}).result, xzd_corrupt);
    EXPECT_EQ(run_lzma2(bytes{0xff}).result, xzd_ok);
}

TEST(Lzma2, UnassignedControlBytesAreCorrupt) {
    // A sound chunk goes first, so that the refusal cannot be due to a missing dictionary reset.
    for (uint8_t control = 0x03; control < 0x80; ++control)
        expect_chunks_corrupt(join({chunk_with(0xe0), chunk_with(control)}));
}

TEST(Lzma2, ADictionaryResetCallsForNewProperties) {
    // The stored chunk 0x01 resets the dictionary after properties were set, and 0x02 must not
    // lift the demand for new ones.
    const bytes history = join({chunk_with(0xe0), chunk_with(0x01), chunk_with(0x02)});
    // Fresh probabilities are all alike, so this chunk decodes the same as the fourth byte as it
    // would as the first.
    expect_chunks_decode(join({history, chunk_with(0xc0)}), bytes(4));
    for (const uint8_t control : {0x80, 0x9f, 0xa0, 0xbf})
        EXPECT_EQ(run_lzma2(join({history, {control}})).result, xzd_corrupt) << +control;
}

TEST(Lzma2, OnlyPropertiesWithinTheModelAreAccepted) {
    // The first literal is encoded alike under any properties.
    const bytes packed = lzma2_writer{}.literals("a").packed();
    for (int properties = 0; properties < 256; ++properties) {
        SCOPED_TRACE(properties);
        // The byte is (pb * 5 + lp) * 9 + lc: 0x5d, or 93, gives lc = 3, lp = 0 and pb = 2. From
        // 225 on, pb is 5 and too large.
        const int lc = properties % 9, lp = properties / 9 % 5, pb = properties / 45;
        const bytes chunk = lzma_chunk(0xe0, 1, packed, properties);
        if (lc + lp <= 4 && pb <= 4)
            expect_chunks_decode(chunk, {'a'});
        else
            expect_chunks_corrupt(chunk);
    }
}

TEST(Lzma2, TheModelOutlivesChunksUntilOneResetsIt) {
    lzma2_writer writer;
    // The writer carries its model from call to call, which works because a braced list is
    // evaluated from left to right. The four matches leave the distances 8, 2, 4, 6, so the next
    // chunk's repeat(3, 4) must find the 6 across the boundary. Where a control byte resets the
    // state, reset_state() makes the writer follow.
    const bytes chunks = join({
        writer.literals("abcdefg").match(6, 3).match(4, 3).match(2, 2).match(8, 5).chunk(0xe0),
        writer.literals("h").repeat(3, 4).chunk(0x80),
        writer.stored(0x02, to_bytes("12345")),
        writer.literals("6").repeat(2, 4).match(9, 5).chunk(0x80),
        writer.reset_state().literals("i").repeat(3, 2).repeat(3, 2).match(30, 4).chunk(0xa0),
        writer.reset_state().short_repeat().repeat(1, 2).match(40, 4).chunk(0xc0),
    });
    expect_chunks_decode(chunks, writer.plain());
}

TEST(Lzma2, TheLargestChunksAreDecodedWhole) {
    lzma2_writer writer;
    const bytes stored = writer.stored(0x01, noise(0x10000));
    // Distance 0xffff reaches back 65536 bytes, to the very first one. Since 256 divides 0x200000,
    // the repeats end exactly at the largest unpacked size.
    writer.match(0xffff, 256);
    while (writer.plain().size() < 0x10000 + 0x200000) writer.repeat(0, 256);
    expect_chunks_decode(join({stored, writer.chunk(0xc0)}), writer.plain());
}

TEST(Lzma2, AChunkTooSmallForTheRangeDecodersStartIsCorrupt) {
    // Refused at its header, before any packed byte is there.
    EXPECT_EQ(run_lzma2(bytes{0xe0, 0, 0, 0, 3, 0x5d}).result, xzd_corrupt);
    // The size field holds one less than the size, so 3 means four packed bytes and 4 the five
    // that the range decoder reads to start.
    EXPECT_EQ(run_lzma2(bytes{0xe0, 0, 0, 0, 4, 0x5d}).result, xzd_ok);
    EXPECT_EQ(run_lzma2(join({chunk_with(0xe0), {0x80, 0, 0, 0, 3, 0}})).result, xzd_corrupt);
}

TEST(Lzma2, TheRangeDecodersFirstByteIsIgnored) {
    bytes packed = lzma2_writer{}.literals("abc").packed();
    // The encoder leaves a 0 here, as its interval never grows into the fifth byte from the end.
    packed.front() = 0xff;
    expect_chunks_decode(lzma_chunk(0xe0, 3, packed), to_bytes("abc"));
}

TEST(Lzma2, AChunkMustEndExactlyAsDeclared) {
    const bytes packed = lzma2_writer{}.literals("abc").match(2, 7).packed();
    bytes code_left_over = packed;
    // A decoder holds the difference between the packed number and the interval's lower end. The
    // encoder writes that lower end itself, so a sound chunk finishes at 0 and this one does not.
    ++code_left_over.back();

    expect_chunks_decode(lzma_chunk(0xe0, 10, packed), to_bytes("abcabcabca"));
    // The declared size or the packed bytes are changed while the symbols stay those of the sound
    // chunk above.
    const std::pair<const char*, bytes> faults[] = {
        {"a match runs past the end", lzma_chunk(0xe0, 9, packed)},
        {"the symbols run out", lzma_chunk(0xe0, 100, packed)},
        {"a packed byte too many", lzma_chunk(0xe0, 10, join({packed, {0}}))},
        {"a packed byte too few", lzma_chunk(0xe0, 10, {packed.begin(), packed.end() - 1})},
        {"the code does not end at 0", lzma_chunk(0xe0, 10, code_left_over)},
    };
    for (const auto& [name, chunk] : faults) {
        SCOPED_TRACE(name);
        expect_chunks_corrupt(chunk);
    }
}

TEST(Lzma2, OutputStopsWhereTheRoomEnds) {
    lzma2_writer writer;
    // The last two chunks reset the dictionary, so they are made apart from `writer`, whose
    // history would go on.
    const bytes chunks = join({
        writer.stored(0x01, to_bytes("stored")),
        writer.literals("literals").match(9, 40).short_repeat().match(0, 20).chunk(0xc0),
        stored_chunk(0x01, to_bytes("after a reset")),
        lzma2_writer{}.literals("ab").match(1, 4).chunk(0xe0),
    });
    const bytes plain = join({writer.plain(), to_bytes("after a resetababab")});

    // Every room is at least one byte short, so the end falls inside stored data, literals and
    // matches in turn. Running out of room is no corruption: the result stays xzd_ok and the
    // output is a prefix.
    for (uint32_t room = 0; room < plain.size(); ++room) {
        const lzma2_run run = run_lzma2(join({chunks, end_marker_and_margin}), {.room = room});
        EXPECT_EQ(run.result, xzd_ok) << room;
        EXPECT_EQ(run.output, bytes(plain.begin(), plain.begin() + room));
    }
}

} // namespace
