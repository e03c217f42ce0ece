// Written out apart from the stub's own constants and their parser, so that a slip in those shows.
#include "tests/fake_firmware/guids.h"

#include <cstring>
#include <stdexcept>

#include "tests/fake_firmware/journal.h"

namespace fake {
namespace {

// `rest` holds the last eight bytes in the order in which a GUID is written, so it reads like the
// text form without its dash.
constexpr efi_guid from_fields(uint32_t first, uint16_t second, uint16_t third, uint64_t rest) {
    efi_guid guid{first, second, third, {}};
    // Takes the highest byte first: for 0x8e3900a0c969723b, i = 0 shifts by 56 and stores 0x8e,
    // and i = 7 shifts by 0 and stores 0x3b. The assignment cuts off the higher bits.
    for (int i = 0; i < 8; ++i) guid.data4[i] = rest >> (56 - 8 * i);
    return guid;
}

// Searched from the top in both directions, so a name or a GUID that stood here twice would be
// found at its first entry alone.
constexpr struct {
    const char* name;
    efi_guid guid;
} known[] = {
    // Protocols.
    {"cc-measurement", from_fields(0x96751a3d, 0x72f4, 0x41a6, 0xa794ed5d0e67ae6b)},
    {"console-out-device", from_fields(0xd3b36f2c, 0xd551, 0x11d4, 0x9a460090273fc14d)},
    {"file-system", from_fields(0x964e5b22, 0x6459, 0x11d2, 0x8e3900a0c969723b)},
    {"graphics", from_fields(0x9042a9de, 0x23dc, 0x4a38, 0x96fb7aded080516a)},
    {"load-file2", from_fields(0x4006c0c1, 0xfcb3, 0x403e, 0x996d4a6c8724e06d)},
    {"loaded-image", from_fields(0x5b1b31a1, 0x9562, 0x11d2, 0x8e3f00a0c969723b)},
    {"memory-attribute", from_fields(0xf4560cf6, 0x40ec, 0x4b4a, 0xa192bf1d57d0b189)},
    {"path-from-text", from_fields(0x05c99a21, 0xc70f, 0x4ad2, 0x8a5f35df3343f51e)},
    {"pci-io", from_fields(0x4cf5b200, 0x68b8, 0x4ca5, 0x9eecb23e3f50029a)},
    {"rng", from_fields(0x3152bca5, 0xeade, 0x433d, 0x862ec01cdc291f44)},
    {"tcg2", from_fields(0x607f766c, 0x7455, 0x42be, 0x930be4d76db2720f)},

    // The firmware's tables.
    {"cc-final-events", from_fields(0xdd4a4648, 0x2de7, 0x4665, 0x964d21d9ef5fb446)},
    {"device-tree", from_fields(0xb1b621d5, 0xf19c, 0x41a5, 0x830bd9152c69aae0)},
    {"rt-properties", from_fields(0xeb66918a, 0x7eef, 0x402a, 0x842e931d21c38ae9)},
    {"tcg2-final-events", from_fields(0x1e2ed096, 0x30e2, 0x4254, 0xbd89863bbef82325)},

    // The kernel's tables.
    {"cpu-mode", from_fields(0xef79e4aa, 0x3c3d, 0x4989, 0xb90207a943e550d2)},
    {"display", from_fields(0xe03fc20a, 0x85dc, 0x406e, 0xb90e4ab502371d95)},
    {"event-log", from_fields(0xb7799cb0, 0xeca2, 0x4943, 0x96671fae07b747fa)},
    {"exit-map", from_fields(0x800f683f, 0xd08b, 0x423a, 0xa293965c3c6fe2b4)},
    {"initrd", from_fields(0x5568e427, 0x68fc, 0x4f3d, 0xac74ca555231cc68)},
    {"memreserve", from_fields(0x888eb0c6, 0x8ede, 0x4ff5, 0xa8f09aee5cb977c2)},
    {"seed", from_fields(0x1ce1e5bc, 0x7ceb, 0x42f2, 0x81e58aadf180f57b)},

    // Others.
    {"file-info", from_fields(0x09576e92, 0x6d3f, 0x11d2, 0x8e3900a0c969723b)},
    {"global", from_fields(0x8be4df61, 0x93ca, 0x11d2, 0xaa0d00e098032b8c)},
    {"machine-owner", from_fields(0x605dab50, 0xe046, 0x4300, 0xabb63dd810dd8b23)},
    {"raw", from_fields(0xe43176d7, 0xb6e8, 0x4827, 0xb7847ffdc4b68561)},
};

} // namespace

// The reference leads into the table and stays valid for the whole run. It would dangle if the
// loop copied its entries.
const efi_guid& guid_named(std::string_view name) {
    for (const auto& entry : known)
        if (entry.name == name) return entry.guid;
    throw std::invalid_argument{"no GUID is named " + std::string{name}};
}

std::string name_of(const efi_guid& guid) {
    for (const auto& entry : known)
        if (std::memcmp(&entry.guid, &guid, sizeof(guid)) == 0) return entry.name;
    // The handle services call this before enter(), so the last call in the journal is still the
    // previous one. Hence the wording "followed by".
    ignore(object("followed by a call with the unknown GUID " + hex(guid.data1)));
    // No entry has this name, so a service that goes on with it finds no protocol, unless a handle
    // was given one called that.
    return "unknown";
}

} // namespace fake
