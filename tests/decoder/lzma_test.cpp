// LZMA symbols, chosen one by one: what each writes, and how far back it may reach.
#include <random>

#include "tests/decoder/lzma2_checks.h"
#include "tests/harness/process.h"

namespace {

TEST(Lzma, EachKindOfSymbolWritesWhatItShould) {
    lzma2_writer writer;
    writer.literals("abcdefgh");
    // Distances count from zero, so 7 reaches 8 bytes back. The last match is longer than its
    // reach: from 2 bytes back it copies g and h, then the g it has just written.
    writer.match(7, 2).match(6, 2).match(5, 2).match(1, 3);        // ab de gh ghg
    // The four remembered distances are now 1, 5, 6, 7, latest first. Repeating number 3 takes the
    // 7 and moves it to the front, the short repeat copies one byte from there, and number 3 is
    // then the 6.
    writer.repeat(3, 2).short_repeat().literals("!").repeat(3, 2); // bd e ! gh

    expect_chunks_decode(writer.chunk(0xe0), to_bytes("abcdefghabdeghghgbde!gh"));
}

// Every length, every state, and every distance slot up to 64 KiB. xz vouches for the writer.
TEST(Lzma, AnySequenceOfSymbolsDecodesAsXzDecodesIt) {
    std::mt19937 random{1};
    lzma2_writer writer;
    // One byte has to come first: with nothing written, reach would be 0 and the modulo undefined,
    // and a repeat would have nothing to copy.
    writer.literals("a");
    for (uint32_t i = 0; i < 4000; ++i) {
        // Even steps walk through the lengths 2 to 273 in order, over seven times in 4000 steps;
        // odd ones stay between 2 and 17.
        const uint32_t length = 2 + (i % 2 == 0 ? i / 2 % 272 : random() % 16);
        // A power of two from 2 to 65536, so that short and long distances are about equally
        // common. The cap at what is already written keeps each match inside the window.
        const uint32_t reach = std::min<size_t>(2 << random() % 16, writer.plain().size());
        switch (random() % 6) {
        case 0: writer.short_repeat(); break;
        case 1: writer.repeat(random() % 4, length); break;
        case 2:
        case 3: writer.match(random() % reach, length); break;
        default: writer.literals(noise(1 + i % 3, i));
        }
    }
    const bytes chunk = writer.chunk(0xe0);

    ASSERT_EQ(output_of({"xz", "--decompress", "--format=raw", "--lzma2=dict=1MiB"},
                        join({chunk, end_marker})),
              writer.plain());
    expect_chunks_decode(chunk, writer.plain());
}

TEST(Lzma, TheLongestMatchRepeatsOneByte) {
    expect_chunks_decode(lzma2_writer{}.literals("z").match(0, 273).chunk(0xe0), bytes(274, 'z'));
}

TEST(Lzma, AMatchReachesTheFirstByteAndNoFurther) {
    const auto with_distance = [](uint32_t distance) {
        return lzma2_writer{}.literals("abc").match(distance, 2).chunk(0xe0);
    };
    expect_chunks_decode(with_distance(2), to_bytes("abcab"));
    expect_chunks_corrupt(with_distance(3));
    // Dictionary byte 39 declares 3 GiB, which this distance of just over 2 GiB fits into. Only
    // the three bytes written so far rule it out.
    expect_chunks_corrupt(with_distance(0x80000000), {.dictionary_byte = 39});
    expect_chunks_corrupt(with_distance(0xffffffff)); // The end marker of plain LZMA.
}

TEST(Lzma, NothingCanBeRepeatedFromAnEmptyWindow) {
    expect_chunks_corrupt(lzma2_writer{}.match(0, 2).chunk(0xe0));
    expect_chunks_corrupt(lzma2_writer{}.short_repeat().chunk(0xe0));
    for (uint32_t which = 0; which < 4; ++which)
        expect_chunks_corrupt(lzma2_writer{}.repeat(which, 2).chunk(0xe0));
}

TEST(Lzma, AMatchStaysWithinTheDeclaredDictionary) {
    const std::pair<uint8_t, uint32_t> dictionaries[] = {
        {0, 4096}, {1, 6144}, {2, 8192}, {3, 12288}, {7, 49152}};
    for (const auto& [dictionary_byte, size] : dictionaries) {
        SCOPED_TRACE(size);
        lzma2_writer inside;
        // The 100 extra bytes put a distance of one more than the dictionary still within the
        // output, so that only the declared size can forbid it.
        const bytes history = inside.stored(0x01, noise(size + 100));
        lzma2_writer outside = inside;
        inside.match(size - 1, 4);
        outside.match(size, 4);

        const lzma2_setup setup{.dictionary_byte = dictionary_byte};
        // Control byte 0xc0 resets the state and sets new properties but keeps the dictionary, as
        // the match has to reach into the stored chunk.
        expect_chunks_decode(join({history, inside.chunk(0xc0)}), inside.plain(), setup);
        expect_chunks_corrupt(join({history, outside.chunk(0xc0)}), setup);
    }
}

// The odd length and the high last byte would change the contexts of a decoder that looked back.
TEST(Lzma, ADictionaryResetHidesAllEarlierOutput) {
    const bytes earlier = {1, 2, 0xff};
    const bytes history = stored_chunk(0x01, earlier);

    lzma2_writer writer;
    writer.literals(kernel_like(200));
    expect_chunks_decode(join({history, writer.chunk(0xe0)}), join({earlier, writer.plain()}));
    // Two bytes back from the end of "a" lies the 0xff of the earlier chunk. It is there in the
    // output, but 0xe0 has reset the dictionary.
    expect_chunks_corrupt(join({history, lzma2_writer{}.literals("a").match(1, 2).chunk(0xe0)}));
}

} // namespace
