// What the tests ask of a whole XZ stream. Input and output are each an exact_buffer.
#pragma once

#include <optional>
#include <string>

#include "tests/harness/files.h"

// A class of failure: the container's result, and the message that it becomes.
struct refusal {
    uint32_t result;
    const char* message;
};

inline constexpr refusal not_xz{5, "Input is not in the XZ format (wrong magic bytes)"};
inline constexpr refusal unsupported{
    6, "Input was encoded with settings that are not supported by this XZ decoder"};
inline constexpr refusal corrupt{7, "XZ-compressed data is corrupt"};
inline constexpr refusal out_of_room{8, "XZ-compressed data is corrupt"};

struct decompression {
    std::optional<std::string> message; // Only after a failure.
    bytes output;                       // All of the room.
};

// Calls xzd_decompress_buffer on the heap as it is, and checks what holds for every call: 0 and no
// message, or -1 and one message, with nothing left on the heap by then.
decompression decompress(const bytes& stream, uint32_t room, std::optional<uint32_t> expected_size);

// Both go through the container and through the entry above it, each on a fresh heap.
void expect_stream_decodes(const bytes& stream, const bytes& plain);
void expect_stream_refused(const bytes& stream, const refusal& expected, uint32_t room = 0x1000);
