// The ARM branch converter: which words it changes, and into what.
#include "decoder/branch_filter.h"

#include <gtest/gtest.h>

#include "tests/harness/exact_buffer.h"
#include "tests/harness/files.h"

namespace {

uint32_t converted(uint32_t instruction, uint32_t position) {
    bytes word(4);
    set_word_at(word, 0, instruction);
    xzd_arm_branch_convert({.filter_id = 0x07, .position = position}, word.data(), 4);
    return word_at(word, 0);
}

TEST(BranchFilter, MakesACallRelativeWithinItsTwentyFourBits) {
    // The target's word index loses (position + 8) / 4, since ARM's program counter reads 8 bytes
    // ahead: 0x48 - 0x108 / 4 = 6. The later cases cover a result below zero, a result of exactly
    // zero, a position beyond the 24 bits, and a position whose sum with 8 wraps to 4.
    EXPECT_EQ(converted(0xeb000048, 0x100), 0xeb000006);
    EXPECT_EQ(converted(0xeb000000, 0), 0xebfffffe);
    EXPECT_EQ(converted(0xeb123456, 0x48d150), 0xeb000000);
    EXPECT_EQ(converted(0xebffffff, 0x4000000), 0xebfffffd);
    EXPECT_EQ(converted(0xeb000010, 0xfffffffc), 0xeb00000f);
}

TEST(BranchFilter, LeavesEveryOtherInstructionAlone) {
    for (uint32_t top = 0; top < 0x100; ++top) {
        // The lower bytes are 0xeb too, so testing the wrong byte for the opcode would show.
        // Position 0x100 subtracts 0x42, so a converted word is bound to differ.
        const uint32_t instruction = top << 24 | 0xebebeb;
        EXPECT_EQ(converted(instruction, 0x100) != instruction, top == 0xeb) << top;
    }
}

// A block may begin anywhere in the output, and words count from its start.
TEST(BranchFilter, ConvertsWholeWordsAtAnyAlignmentAndLength) {
    for (uint32_t offset = 0; offset < 4; ++offset)
        for (uint32_t size = 0; size < 80; ++size) {
            SCOPED_TRACE(testing::Message() << size << " bytes at " << offset);
            // With 0xeb everywhere, a word read at a wrong offset would also pass for a call.
            bytes expected(offset + size, 0xeb);
            const exact_buffer buffer{expected};
            for (uint32_t i = 0; i + 4 <= size; i += 4)
                set_word_at(expected, offset + i, 0xebebebeb - (i + 8) / 4);

            const xzd_filter_state filter{.filter_id = 0x07, .position = 0};
            // For 7 bytes the result is 4, and the last three must stay as they were.
            EXPECT_EQ(xzd_arm_branch_convert(filter, buffer.data() + offset, size), size / 4 * 4);
            EXPECT_EQ(buffer.first(offset + size), expected);
        }
}

} // namespace
