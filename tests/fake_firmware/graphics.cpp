/*
 * Plays a display whose modes are a list given by the test. The protocol's mode pointer leads to
 * state_, whose current mode switch_to() sets, both at construction and for a SetMode that
 * succeeds. QueryMode describes a mode in a block of its own and leaves state_ alone.
 */
#include "tests/fake_firmware/graphics.h"

#include "tests/fake_firmware/pool.h"

namespace fake {
namespace {

using mode_info = efi_graphics_output_mode_information;

// The last field is the line's full length in pixels: a width of 800 with 32 of padding gives 832.
bytes info_of(const video_mode& mode) {
    return join({le32(0), le32(mode.width), le32(mode.height), le32(mode.format),
                 bytes_of(&mode.masks), le32(mode.width + mode.padding)});
}

} // namespace

graphics_device::graphics_device(std::vector<video_mode> modes, uint32_t current)
    : efi_graphics_output_protocol{thunks<&graphics_device::query_mode>::method,
                                   thunks<&graphics_device::set_mode>::method, nullptr, &state_},
      modes_(std::move(modes)), handle_(handles::the().add({"display", {}, {{"graphics", this}}})) {
    state_.MaxMode = modes_.size();
    state_.SizeOfInfo = sizeof(mode_info);
    state_.FrameBufferBase = 0xc0000000;
    // Unlike in set_mode(), no check comes before this: a first mode outside the list throws
    // std::out_of_range from at().
    switch_to(current);
}

efi_status graphics_device::query_mode(uint32_t number, efi_uintn* size, mode_info** info) {
    if (auto status = enter("QueryMode", number); failed(status)) return status;
    if (number >= modes_.size()) return object("there is no such mode");
    *size = sizeof(mode_info);
    *info = reinterpret_cast<mode_info*>(pool::the().give(info_of(modes_[number])));
    return EFI_SUCCESS;
}

efi_status graphics_device::set_mode(uint32_t number) {
    if (auto status = enter("SetMode", number); failed(status)) return status;
    if (number >= modes_.size()) return object("there is no such mode");
    switch_to(number);
    return EFI_SUCCESS;
}

// The information moves, so a pointer to it from before tells of the old mode.
void graphics_device::switch_to(uint32_t number) {
    state_.Mode = number;
    state_.Info = reinterpret_cast<mode_info*>(pool::the().keep(info_of(modes_.at(number))));
}

} // namespace fake
