// Access rights for an image's code and data.
#include "uefi/memory/protection.h"

#include "tests/fake_firmware/memory_attributes.h"
#include "tests/uefi/checked_machine.h"

namespace {

// The two states differ in the bit 0x4000, which forbids execution. The state that the firmware
// reports decides which of the last two calls below is made.
constexpr uint64_t executable = fake::write_back;
constexpr uint64_t not_executable = fake::write_back | 0x4000;

// These are the calls as the log shows them, with start, size and attributes. The image has 0x5000
// bytes, of which the first 0x2000 are code; the data is the rest, 0x3000 bytes from 0x80002000.
// The strings serve both as expected calls and as names of calls to fail.
const std::string get = "GetMemoryAttributes 0x80000000 0x5000";
const std::string make_code_read_only = "SetMemoryAttributes 0x80000000 0x2000 0x20000";
const std::string let_code_execute = "ClearMemoryAttributes 0x80000000 0x2000 0x4000";
const std::string stop_data_executing = "SetMemoryAttributes 0x80002000 0x3000 0x4000";

void protect() {
    uefi_protect_image_ranges(0x80000000, 0x5000, 0x2000);
}

TEST(Protection, CodeBecomesReadOnlyAndThenTheOnlyExecutablePart) {
    // One last step is enough, because the range starts out uniform: if all of it is executable
    // the data loses that right, and if none is the code gains it. With the read-only step first,
    // code that starts out not executable is never writable and executable at once.
    for (const auto& [attributes, last_step] :
         {std::pair{executable, stop_data_executing}, {not_executable, let_code_execute}}) {
        checked_machine machine;
        fake::memory_attributes protocol{attributes};
        protect();
        EXPECT_EQ(machine.calls.all(),
                  (lines{"LocateProtocol memory-attribute", get, make_code_read_only, last_step}));
    }
}

TEST(Protection, AFailureWarnsAndIsTheLastStep) {
    const struct {
        // The attributes have to lead to the step that is to fail, since let_code_execute is only
        // reached from not_executable.
        uint64_t attributes;
        std::string call;
        const char* message;
    } cases[] = {
        {executable, get,
         "WARNING: Failed to retrieve memory attributes for image region: 0x80000007\n"},
        {not_executable, make_code_read_only, "WARNING: Failed to remap code region read-only\n"},
        {not_executable, let_code_execute, "WARNING: Failed to remap code region executable\n"},
        {executable, stop_data_executing, "WARNING: Failed to remap data region non-executable\n"},
    };
    for (const auto& each : cases) {
        checked_machine machine;
        fake::memory_attributes protocol{each.attributes};
        machine.calls.fail(each.call);
        protect();
        EXPECT_EQ(machine.console.messages(), lines{each.message});
        // The failed call is in the log too, so finding it last means that nothing was tried after
        // it.
        EXPECT_EQ(machine.calls.matching({"Get", "Set", "Clear"}).back(), each.call);
    }
}

TEST(Protection, WithoutTheProtocolNothingHappens) {
    checked_machine machine;
    // No fake::memory_attributes exists here, so the lookup finds nothing, and that is not worth a
    // warning.
    protect();
    EXPECT_EQ(machine.calls.all(), lines{"LocateProtocol memory-attribute"});
}

} // namespace
