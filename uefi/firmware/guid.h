// GUIDs, written in the source as they are published.
#pragma once

#include <cstddef>
#include <cstdint>

struct efi_guid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

static_assert(sizeof(efi_guid) == 16);

// A protocol's GUID as an object that the firmware can be pointed to. No such object may be inline,
// as a static member is: GCC would reach it through a GOT.
template <typename Protocol>
static constexpr efi_guid guid_of = Protocol::guid;

void guid_is_malformed(); // Never defined: reaching it fails the compilation.

consteval efi_guid operator""_guid(const char* text, size_t length) {
    if (length != 36) guid_is_malformed();

    const auto take_digits = [&text](int count) {
        if (*text == '-') ++text;
        uint32_t value = 0;
        for (; count > 0; --count, ++text) {
            if (!(*text >= '0' && *text <= '9') && !(*text >= 'a' && *text <= 'f'))
                guid_is_malformed();
            value = value * 16 + (*text <= '9' ? *text - '0' : *text - 'a' + 10);
        }
        return value;
    };

    efi_guid guid{};
    guid.data1 = take_digits(8);
    guid.data2 = take_digits(4);
    guid.data3 = take_digits(4);
    for (uint8_t& byte : guid.data4) byte = take_digits(2);
    return guid;
}
