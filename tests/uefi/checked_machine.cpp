#include "tests/uefi/checked_machine.h"

#include <algorithm>

checked_machine::~checked_machine() {
    EXPECT_EQ(calls.objections(), lines{});
}

bytes checked_machine::table(std::string_view name, fake::memory_type type) const {
    const void* const block = tables.find(name);
    if (!block) throw std::runtime_error{"there is no table " + std::string{name}};
    EXPECT_EQ(pool.held().at(block).type, type) << name;
    return pool.contents_of(block);
}

lines checked_machine::complaints() const {
    lines messages = console.messages();
    std::erase_if(messages, [](const std::string& message) {
        return !message.starts_with("ERROR: ") && !message.starts_with("WARNING: ");
    });
    return messages;
}

bool checked_machine::said(const std::string& message) const {
    return std::ranges::count(console.messages(), message) != 0;
}

bytes memory_at(phys_addr address, size_t size) {
    return bytes_of(to_pointer(address), size);
}
