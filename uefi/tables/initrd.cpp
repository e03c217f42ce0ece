#include "uefi/tables/initrd.h"

#include "uefi/firmware/lookup.h"
#include "uefi/firmware/protocols/device_path.h"
#include "uefi/firmware/protocols/load_file.h"
#include "uefi/options/command_line.h"
#include "uefi/options/files.h"
#include "uefi/text/console.h"
#include "uefi/tpm/measure.h"

namespace {

using namespace std::string_view_literals;

constexpr struct {
    efi_device_path vendor{MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP, sizeof(vendor) + sizeof(efi_guid)};
    efi_guid vendor_guid = QUARN_EFI_INITRD_MEDIA_GUID;
    efi_device_path end{END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, sizeof(end)};
} provider_path;

static_assert(sizeof(provider_path) == 24);

struct ram_disk {
    page_block pages; // None if there was nothing to load.
    uint32_t size;    // A provider may deliver less than it announced.
};

efi_status load_from_provider(efi_load_file2_protocol& provider, const efi_device_path* path,
                              phys_addr limit, ram_disk& disk) {
    efi_uintn size = 0;
    if (provider.LoadFile(&provider, path, false, &size, nullptr) != EFI_BUFFER_TOO_SMALL)
        return EFI_LOAD_ERROR;

    page_block pages = uefi_pages_below(size, limit);
    if (!pages) return pages.status();
    if (failed(provider.LoadFile(&provider, path, false, &size, pages.data())) ||
        size > pages.size())
        return EFI_LOAD_ERROR;

    uefi_report(UEFI_INFO "Loaded initrd from QUARN_EFI_INITRD_MEDIA_GUID device path\n");
    if (size != 0 && !failed(uefi_measure_into_pcr(pages.address(), size, uefi_event_initrd)))
        uefi_report(UEFI_INFO "Measured initrd data into PCR 9\n");
    disk = {std::move(pages), size};
    return EFI_SUCCESS;
}

efi_status load_from_files(const efi_loaded_image_protocol& image, phys_addr soft_limit,
                           phys_addr hard_limit, ram_disk& disk) {
    page_block pages = uefi_load_option_files(image, u"initrd="sv, soft_limit, hard_limit);
    if (pages.status() == EFI_NOT_READY || pages.status() == EFI_UNSUPPORTED) return EFI_SUCCESS;
    if (!pages) return pages.status();

    uefi_report(UEFI_INFO "Loaded initrd from command line option\n");
    disk.size = pages.size();
    disk.pages = std::move(pages);
    return EFI_SUCCESS;
}

efi_status load(const efi_loaded_image_protocol* image, phys_addr soft_limit, phys_addr hard_limit,
                ram_disk& disk) {
    const efi_device_path* path = &provider_path.vendor;
    const auto provider = protocol_on_path<efi_load_file2_protocol>(path);
    efi_status status =
        provider ? load_from_provider(*provider, path, hard_limit, disk) : provider.status();
    if (status != EFI_NOT_FOUND) return status;

    status = image ? load_from_files(*image, soft_limit, hard_limit, disk) : EFI_SUCCESS;

    // A RAM disk was on offer and there was no room for it: that is not "nothing to load".
    if (!failed(status) && provider && !disk.pages) return EFI_NOT_FOUND;
    return status;
}

efi_status load_and_install(const efi_loaded_image_protocol* image, phys_addr soft_limit,
                            phys_addr hard_limit, const uefi_initrd_table** installed) {
    ram_disk disk{};
    if (auto status = load(image, soft_limit, hard_limit, disk); failed(status) || !disk.pages)
        return status;

    auto record = pool_ptr<uefi_initrd_table>::allocate(efi_memory_type::loader_data);
    if (!record) return record.status();
    *record = {.initrd_base = disk.pages.address(), .initrd_size = disk.size};
    if (auto status = record.install_as_table(QUARN_EFI_INITRD_MEDIA_GUID); failed(status))
        return status;

    if (installed) *installed = record.get();
    record.leave_to_kernel();
    disk.pages.leave_to_kernel();
    return EFI_SUCCESS;
}

} // namespace

efi_status uefi_obtain_initrd(const efi_loaded_image_protocol* image, phys_addr soft_limit,
                              phys_addr hard_limit, const uefi_initrd_table** installed) {
    if (uefi_opt_noinitrd) return EFI_SUCCESS;

    const efi_status status = load_and_install(image, soft_limit, hard_limit, installed);
    if (failed(status)) uefi_report(UEFI_ERROR "Failed to load initrd: 0x%lx\n", status);
    return status;
}
