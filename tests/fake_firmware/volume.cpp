/*
 * Plays a file system whose files are entries in a map. Opening the volume gives a root, which
 * alone can open files; these read from the map's entries. The journal is told of each opening and
 * closing, and opening, reading or asking for information is objected to once the handle is
 * closed.
 */
#include "tests/fake_firmware/volume.h"

#include <algorithm>

#include "tests/fake_firmware/guids.h"
#include "tests/fake_firmware/machine.h"

namespace fake {

volume::volume() : efi_simple_file_system_protocol{0x10000, thunks<&volume::open_volume>::method} {
    // Joins the device that the image came from, so a machine must exist. The other constructor
    // makes a separate disk.
    machine::the().image.DeviceHandle->protocols["file-system"] = this;
}

volume::volume(const bytes& path)
    : efi_simple_file_system_protocol{0x10000, thunks<&volume::open_volume>::method} {
    handles::the().add({"disk", path, {{"file-system", this}}});
}

efi_status volume::open_volume(efi_file_protocol** root) {
    if (auto status = enter("OpenVolume"); failed(status)) return status;
    *root = &opened_.emplace_back(*this, u"root", nullptr);
    return EFI_SUCCESS;
}

const file* volume::find(const std::u16string& path) const {
    // One leading backslash is dropped, so "\a\b" and "a\b" find the same entry.
    const auto found = files.find(path.substr(path.starts_with(u'\\') ? 1 : 0));
    if (found != files.end()) return &found->second;
    return any_other_file ? &*any_other_file : nullptr;
}

volume::open_file::open_file(volume& on, std::u16string path, const file* found)
    : efi_file_protocol{}, home(on), name(std::move(path)), data(found) {
    Open = thunks<&open_file::open>::method;
    Close = thunks<&open_file::close>::method;
    Read = thunks<&open_file::read>::method;
    GetInfo = thunks<&open_file::get_info>::method;
    journal::the().opened(this);
}

efi_status volume::open_file::open(efi_file_protocol** opened, const char16_t* path, uint64_t mode,
                                   uint64_t attributes) {
    *opened = this; // After a failure it is anybody's guess, and not to be closed.
    if (auto status = enter("Open", narrow(path)); failed(status)) return status;
    // Only the root has no data, so files and folders alike are refused as a starting point.
    if (data || !journal::the().is_open(this)) return object("not an open directory");
    if (mode != 1 || attributes != 0) return object("not for reading only");

    // Noted before the search, so that names which are not found are listed too.
    home.names_asked_for.emplace_back(path);
    const file* const found = home.find(path);
    if (!found) return EFI_NOT_FOUND;
    *opened = &home.opened_.emplace_back(home, path, found);
    return EFI_SUCCESS;
}

efi_status volume::open_file::close() {
    const efi_status status = enter("Close", narrow(name));
    // The handle counts as closed even if the call is made to fail.
    journal::the().closed(this);
    return status;
}

efi_status volume::open_file::read(efi_uintn* size, void* buffer) {
    if (auto status = enter("Read", *size); failed(status)) return status;
    if (!data || !journal::the().is_open(this)) return object("not an open file");
    if (data->is_folder) return object("a folder, which gives its entries");

    // With 10 bytes in the file and the position at 8, a request for 4 gives at most 2, and once
    // they are read the next gives 0, which marks the end. The limit per read can make it shorter
    // still, so callers have to loop.
    const auto count =
        std::min<size_t>({*size, home.longest_read, data->contents.size() - position});
    std::copy_n(data->contents.begin() + position, count, static_cast<uint8_t*>(buffer));
    // Moves by what was copied, not by the count reported, which a test may inflate.
    position += count;
    *size = count + home.read_exaggeration;
    return EFI_SUCCESS;
}

efi_status volume::open_file::get_info(const efi_guid* type, efi_uintn* size, void* buffer) {
    if (auto status = enter("GetInfo", name_of(*type)); failed(status)) return status;
    if (!data || !journal::the().is_open(this)) return object("not an open file");

    // Takes what follows the last backslash. Without one, rfind gives npos, and adding one wraps
    // to 0, so the whole name is used.
    const std::u16string own_name = data->claimed_name.value_or(name.substr(name.rfind(u'\\') + 1));
    const bytes terminated_name = bytes_of(own_name.c_str(), own_name.size() + 1);
    const bytes physical_size_and_times(8 + 3 * 16, 0x11);
    constexpr uint64_t every_attribute = 0x37, directory = 0x10;
    // The fixed part is 8 + 8 + 56 + 8 = 80 bytes. A name of six characters adds 14 with its NUL,
    // which makes 94. A folder has attributes 0x37 and a file 0x27.
    const bytes info = join(
        {le64(80 + terminated_name.size()),
         le64(data->claimed_size.value_or(data->contents.size())), physical_size_and_times,
         le64(data->is_folder ? every_attribute : every_attribute & ~directory), terminated_name});

    const efi_uintn room = *size;
    *size = info.size();
    // The size needed is already stored, so a first call with no room tells the caller how much to
    // allocate.
    if (room < *size) return EFI_BUFFER_TOO_SMALL;
    std::ranges::copy(info, static_cast<uint8_t*>(buffer));
    return EFI_SUCCESS;
}

} // namespace fake
