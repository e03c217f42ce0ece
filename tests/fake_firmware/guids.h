// The GUIDs that the firmware knows, by the short names that the journal and the tests use.
#pragma once

#include <string>

#include "uefi/firmware/guid.h"

namespace fake {

const efi_guid& guid_named(std::string_view name);

// Objects to a GUID that it does not know.
std::string name_of(const efi_guid& guid);

} // namespace fake
