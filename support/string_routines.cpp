// These run with the MMU off and before the fix-up: no unaligned access and no variable.
#include "support/string_routines.h"

#include "support/bytes.h"

namespace {

constexpr size_t word_size = sizeof(aliasing_word);

bool aligned_alike(const void* first, const void* second) {
    return (reinterpret_cast<uintptr_t>(first) ^ reinterpret_cast<uintptr_t>(second)) % word_size ==
           0;
}

void copy_word(uint8_t* to, const uint8_t* from) {
    *reinterpret_cast<aliasing_word*>(to) = *reinterpret_cast<const aliasing_word*>(from);
}

void copy_upwards(uint8_t* to, const uint8_t* from, size_t size) {
    if (aligned_alike(to, from)) {
        for (; size > 0 && !is_word_aligned(to); --size) *to++ = *from++;
        for (; size >= word_size; size -= word_size, to += word_size, from += word_size)
            copy_word(to, from);
    }
    for (; size > 0; --size) *to++ = *from++;
}

void copy_downwards(uint8_t* to, const uint8_t* from, size_t size) {
    to += size;
    from += size;
    if (aligned_alike(to, from)) {
        for (; size > 0 && !is_word_aligned(to); --size) *--to = *--from;
        for (; size >= word_size; size -= word_size) copy_word(to -= word_size, from -= word_size);
    }
    for (; size > 0; --size) *--to = *--from;
}

} // namespace

#if __STDC_HOSTED__
namespace freestanding {
#else
extern "C" {
#endif

void* memcpy(void* destination, const void* source, size_t size) {
    copy_upwards(static_cast<uint8_t*>(destination), static_cast<const uint8_t*>(source), size);
    return destination;
}

void* memmove(void* destination, const void* source, size_t size) {
    auto* to = static_cast<uint8_t*>(destination);
    const auto* from = static_cast<const uint8_t*>(source);
    if (to <= from)
        copy_upwards(to, from, size);
    else
        copy_downwards(to, from, size);
    return destination;
}

void* memset(void* destination, int value, size_t size) {
    auto* to = static_cast<uint8_t*>(destination);
    const auto byte = static_cast<uint8_t>(value);
    for (; size > 0 && !is_word_aligned(to); --size) *to++ = byte;
    for (; size >= word_size; size -= word_size, to += word_size)
        *reinterpret_cast<aliasing_word*>(to) = byte * 0x01010101U;
    for (; size > 0; --size) *to++ = byte;
    return destination;
}

int memcmp(const void* left, const void* right, size_t size) {
    const auto* left_bytes = static_cast<const uint8_t*>(left);
    const auto* right_bytes = static_cast<const uint8_t*>(right);
    for (size_t i = 0; i < size; ++i)
        if (left_bytes[i] != right_bytes[i]) return left_bytes[i] - right_bytes[i];
    return 0;
}

void* memchr(const void* memory, int value, size_t size) {
    for (const auto* byte = static_cast<const uint8_t*>(memory); size > 0; --size, ++byte)
        if (*byte == static_cast<uint8_t>(value)) return const_cast<uint8_t*>(byte);
    return nullptr;
}

size_t strlen(const char* text) {
    return strnlen(text, SIZE_MAX);
}

size_t strnlen(const char* text, size_t limit) {
    size_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    return length;
}

int strcmp(const char* left, const char* right) {
    return strncmp(left, right, SIZE_MAX);
}

int strncmp(const char* left, const char* right, size_t limit) {
    for (size_t i = 0; i < limit; ++i) {
        const int difference = static_cast<uint8_t>(left[i]) - static_cast<uint8_t>(right[i]);
        if (difference != 0 || left[i] == '\0') return difference;
    }
    return 0;
}

char* strchr(const char* text, int character) {
    for (; *text != static_cast<char>(character); ++text)
        if (*text == '\0') return nullptr;
    return const_cast<char*>(text);
}

char* strrchr(const char* text, int character) {
    for (size_t i = strlen(text) + 1; i-- > 0;)
        if (text[i] == static_cast<char>(character)) return const_cast<char*>(text + i);
    return nullptr;
}

char* strstr(const char* text, const char* wanted) {
    for (const size_t length = strlen(wanted); strncmp(text, wanted, length) != 0; ++text)
        if (*text == '\0') return nullptr;
    return const_cast<char*>(text);
}
}
