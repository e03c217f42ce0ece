// The decompress driver over the real decoder, with a console that listens and a halt that throws.
#include "boot/driver.h"

#include <gmock/gmock.h>

#include "boot/console.h"
#include "boot/heap.h"
#include "image/got.h"
#include "scripts/host/hosted_loader.h"
#include "tests/harness/process.h"

namespace {

using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

std::vector<std::string> console;

class Driver : public testing::Test {
protected:
    Driver() {
        // The hosted heap is memory below 4 GiB: half of it is enough, and the kernel gets the
        // rest.
        reset_hosted_heap();
        heap_start = boot_heap_start;
        heap_end = output = heap_start + 0x8000;
        boot_heap_start = boot_heap_end = 0; // As in a cleared BSS.

        console.clear();
        boot_got.halt = [](const char* message) { throw std::runtime_error{message}; };
    }

    void decompress(uint32_t size_word) const {
        bytes payload = output_of({"xz", "--check=crc32", "--arm", "--lzma2=preset=0"}, kernel);
        payload.resize(payload.size() + 4);
        set_word_at(payload, payload.size() - 4, size_word);
        boot_got.payload = payload.data();
        boot_got.payload_end = payload.data() + payload.size();
        boot_decompress_payload(output, heap_start, heap_end);
    }

    bytes output_bytes(size_t size) const {
        return {to_pointer(output), to_pointer(output + size)};
    }

    static auto halts_with(const char* message) {
        return ThrowsMessage<std::runtime_error>(StrEq(message));
    }

    const bytes kernel = noise(1001);
    phys_addr heap_start, heap_end, output;
};

TEST_F(Driver, DecodesThePayloadBetweenItsTwoMessages) {
    decompress(kernel.size());

    EXPECT_EQ(output_bytes(kernel.size()), kernel);
    EXPECT_THAT(console, ElementsAre("Uncompressing Quarn...", " done, booting the kernel.\n"));
    EXPECT_EQ(boot_heap_start, heap_start);
    EXPECT_EQ(boot_heap_end, heap_end);
    EXPECT_EQ(boot_heap_next, heap_start);
    EXPECT_EQ(boot_heap_live_count, 0);
}

TEST_F(Driver, HaltsRatherThanWritePastTheSizeWord) {
    const uint32_t room = kernel.size() - 1;
    const uint8_t neighbour = *to_pointer(output + room) = ~kernel.back();

    EXPECT_THAT([&] { decompress(room); }, halts_with("XZ-compressed data is corrupt"));
    EXPECT_EQ(*to_pointer(output + room), neighbour);
    EXPECT_THAT(console, ElementsAre("Uncompressing Quarn..."));
}

TEST_F(Driver, HaltsWhenTheKernelFallsShortOfTheSizeWord) {
    for (const uint32_t missing : {0x1U, 0x1000000U})
        EXPECT_THAT([&] { decompress(kernel.size() + missing); },
                    halts_with("XZ-compressed data is corrupt"));
}

TEST_F(Driver, HaltsWhenTheHeapItWasGivenIsTooSmall) {
    heap_end = heap_start + 0x1000;
    EXPECT_THAT([&] { decompress(kernel.size()); },
                halts_with("XZ decompressor ran out of memory"));
}

} // namespace

// Takes the place of the loader's, which drops the text.
void boot_console_write(const char* text) {
    console.emplace_back(text);
}
