// A file or a directory that closes itself.
#pragma once

#include "uefi/firmware/protocols/file_system.h"

class file_handle {
public:
    file_handle() = default;
    file_handle(const file_handle&) = delete;
    file_handle& operator=(const file_handle&) = delete;

    ~file_handle() {
        if (file_) ignore(file_->Close(file_));
    }

    efi_status open_root(efi_simple_file_system_protocol& volume) {
        return keep_if_opened(volume.OpenVolume(&volume, &file_));
    }

    efi_status open(const file_handle& directory, const char16_t* name) {
        efi_file_protocol* const parent = directory.file_;
        return keep_if_opened(parent->Open(parent, &file_, name, EFI_FILE_MODE_READ, 0));
    }

    efi_status get_info(efi_file_info* buffer, efi_uintn size) const {
        return file_->GetInfo(file_, &EFI_FILE_INFO_ID, &size, buffer);
    }

    // `size` comes back as the number of bytes read.
    efi_status read(void* buffer, efi_uintn& size) const {
        return file_->Read(file_, &size, buffer);
    }

private:
    efi_status keep_if_opened(efi_status status) {
        if (failed(status)) file_ = nullptr;
        return status;
    }

    efi_file_protocol* file_ = nullptr;
};
