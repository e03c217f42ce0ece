#include "uefi/graphics/mode_choice.h"

#include <optional>
#include <utility>

#include "uefi/firmware/pool.h"
#include "uefi/firmware/system.h"
#include "uefi/graphics/display_info.h"
#include "uefi/graphics/key_wait.h"
#include "uefi/options/video.h"
#include "uefi/text/console.h"

namespace {

using mode_info = efi_graphics_output_mode_information;

std::optional<mode_info> query(efi_graphics_output_protocol& device, uint32_t mode) {
    efi_uintn size = 0;
    mode_info* answer = nullptr;
    if (failed(device.QueryMode(&device, mode, &size, &answer))) return std::nullopt;
    return *pool_ptr<mode_info>::adopt(answer);
}

// A mode that is worth switching to: usable, and not the current one.
std::optional<mode_info> query_alternative(efi_graphics_output_protocol& device, uint32_t mode) {
    if (mode == device.Mode->Mode) return std::nullopt;
    const auto info = query(device, mode);
    return info && is_usable(*info) ? info : std::nullopt;
}

uint8_t depth_of(const mode_info& info) {
    return uefi_mode_depth(info.PixelFormat, info.PixelInformation);
}

uint32_t choose_by_number(efi_graphics_output_protocol& device, uint32_t wanted) {
    if (wanted == device.Mode->Mode) return wanted;

    if (wanted >= device.Mode->MaxMode)
        uefi_report(UEFI_ERROR "Requested mode is invalid\n");
    else if (const auto info = query(device, wanted); !info)
        uefi_report(UEFI_ERROR "Couldn't get mode information\n");
    else if (!is_usable(*info))
        uefi_report(UEFI_ERROR "Invalid PixelFormat\n");
    else
        return wanted;
    return device.Mode->Mode;
}

bool matches(const mode_info& info, const uefi_video_wish& wish) {
    return info.HorizontalResolution == wish.width && info.VerticalResolution == wish.height &&
           (wish.format == uefi_video_any_format || wish.format == info.PixelFormat) &&
           (wish.depth == uefi_video_any_depth || wish.depth == depth_of(info));
}

uint32_t choose_by_resolution(efi_graphics_output_protocol& device, const uefi_video_wish& wish) {
    if (matches(*device.Mode->Info, wish)) return device.Mode->Mode;

    for (uint32_t mode = 0; mode < device.Mode->MaxMode; ++mode)
        if (const auto info = query_alternative(device, mode); info && matches(*info, wish))
            return mode;

    uefi_report(UEFI_ERROR "Couldn't find requested mode\n");
    return device.Mode->Mode;
}

// The most pixels, and of those the most colours.
uint32_t choose_best(efi_graphics_output_protocol& device) {
    const auto merit_of = [](const mode_info& info) {
        return std::pair{info.HorizontalResolution * info.VerticalResolution, depth_of(info)};
    };

    uint32_t best = device.Mode->Mode;
    auto best_merit = merit_of(*device.Mode->Info);
    for (uint32_t mode = 0; mode < device.Mode->MaxMode; ++mode) {
        const auto info = query_alternative(device, mode);
        if (info && merit_of(*info) > best_merit) {
            best = mode;
            best_merit = merit_of(*info);
        }
    }
    return best;
}

const char* name_of(efi_graphics_pixel_format format) {
    switch (format) {
    case PixelRedGreenBlueReserved8BitPerColor: return "rgb";
    case PixelBlueGreenRedReserved8BitPerColor: return "bgr";
    case PixelBitMask: return ""; // Its depth is shown instead.
    case PixelBltOnly: return "blt";
    }
    return "xxx";
}

void list_modes(efi_graphics_output_protocol& device) {
    uefi_report("Available graphics modes are 0-%u\n", device.Mode->MaxMode - 1);
    uefi_write_text("  * = current mode\n  - = unusable mode\n");

    for (uint32_t mode = 0; mode < device.Mode->MaxMode; ++mode) {
        const auto info = query(device, mode);
        if (!info) continue;
        uefi_report("Mode %3u %c%c: Resolution %ux%u-%s%.0hhu\n", mode,
                    mode == device.Mode->Mode ? '*' : ' ', is_usable(*info) ? ' ' : '-',
                    info->HorizontalResolution, info->VerticalResolution,
                    name_of(info->PixelFormat),
                    info->PixelFormat == PixelBitMask ? depth_of(*info) : 0);
    }
}

void pause_for_reader() {
    constexpr uint32_t ten_seconds = 10'000'000;
    uefi_write_text("\nPress any key to continue (or wait 10 seconds)\n");

    efi_input_key key{};
    const efi_status status = uefi_await_key(ten_seconds, key);
    if (!failed(status) || status == EFI_TIMEOUT) return;
    uefi_report(UEFI_ERROR "Unable to read key, continuing in 10 seconds\n");
    ignore(boot_services().Stall(ten_seconds));
}

} // namespace

uint8_t uefi_mode_depth(efi_graphics_pixel_format pixel_format,
                        const efi_pixel_bitmask& pixel_information) {
    if (pixel_format != PixelBitMask) return 32;

    const auto [red, green, blue, reserved] = pixel_information;
    uint8_t position = 0;
    uint8_t span = 0;
    uefi_mask_to_field(red | green | blue | reserved, position, span);
    return span;
}

uint32_t uefi_choose_mode(efi_graphics_output_protocol& device) {
    switch (uefi_video_request.kind) {
    case uefi_video_by_number: return choose_by_number(device, uefi_video_request.mode);
    case uefi_video_by_resolution: return choose_by_resolution(device, uefi_video_request);
    case uefi_video_auto: return choose_best(device);
    case uefi_video_list:
        list_modes(device);
        pause_for_reader();
        break;
    case uefi_video_keep: break;
    }
    return device.Mode->Mode;
}
