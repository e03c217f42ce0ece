/*
 * Keeps the configuration tables and shows them to the stub through the system table. Tests add
 * entries directly and the stub goes through the service; both end by publishing the array again,
 * which also changes the memory map's key.
 */
#include "tests/fake_firmware/tables.h"

#include <algorithm>

#include "tests/fake_firmware/guids.h"
#include "tests/fake_firmware/pool.h"

namespace fake {

tables::tables(efi_boot_services& services, efi_system_table& system) : system_(system) {
    services.InstallConfigurationTable = thunks<&tables::install>::service;
}

void tables::add(std::string_view name, void* table) {
    entries_.push_back({guid_named(name), table});
    publish();
}

uint8_t* tables::find(std::string_view name) const {
    for (const auto& [guid, table] : entries_)
        if (name_of(guid) == name) return static_cast<uint8_t*>(table);
    return nullptr;
}

lines tables::names() const {
    lines result;
    for (const auto& entry : entries_) result.push_back(name_of(entry.VendorGuid));
    return result;
}

bool tables::point_at(const void* memory) const {
    return std::ranges::count(entries_, memory, &efi_configuration_table::VendorTable) != 0;
}

efi_status tables::install(const efi_guid* guid, void* table) {
    const std::string name = name_of(*guid);
    const efi_status status = enter(table ? "InstallTable" : "RemoveTable", name);
    // Only an installation stops here. A removal that is made to fail still takes the entry out,
    // and reports the failure afterwards.
    if (table && failed(status)) return status;
    if (table && !pool::the().held().contains(table)) return object("not a block of the pool");

    const auto earlier = std::ranges::find_if(
        entries_, [&](const auto& entry) { return name_of(entry.VendorGuid) == name; });
    if (!table && earlier == entries_.end()) return object("there is no such table");
    // A replacement is erased and appended, so it moves to the end of the order.
    if (earlier != entries_.end()) entries_.erase(earlier);
    if (table) entries_.push_back({*guid, table});
    publish();
    return status;
}

// The array moves, as a real one does when it grows.
void tables::publish() {
    // The copy is made while the old array still exists, so it has another address. The system
    // table must then be given the new one, or it would point at freed memory.
    entries_ = std::vector(entries_);
    system_.NumberOfTableEntries = entries_.size();
    system_.ConfigurationTable = entries_.data();
    memory::the().change_key();
}

} // namespace fake
