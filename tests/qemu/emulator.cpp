/*
 * Puts QEMU command lines together from pieces, runs them until the machine powers off and makes
 * the guest's report available by name. virt, load_at and guest_memory supply options, and
 * emulator_command puts the time limit and the common settings in front of them. boot does its
 * whole run in the constructor, so its other methods merely look up what was collected.
 */
#include "tests/qemu/emulator.h"

#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto time_limit = 60s; // Reached only by a run that has failed.

} // namespace

command virt(const std::string& features, uint32_t megabytes) {
    return {"-M", "virt" + features, "-cpu", "cortex-a15", "-m", std::to_string(megabytes)};
}

command load_at(uint32_t address, const std::string& path, bool enter) {
    // force-raw loads the file as plain bytes even if it looks like an ELF file, and cpu-num makes
    // processor 0 start at the address.
    return {"-device", "loader,force-raw=on,file=" + path + ",addr=" + hex(address) +
                           (enter ? ",cpu-num=0" : "")};
}

command emulator_command(const command& options) {
    // A machine that hangs is stopped by timeout, whose status is then not 0, so the expectation
    // in boot fails.
    return command{"timeout", std::to_string(time_limit.count()), "qemu-system-arm"} +
           command{"-nic", "none", "-display", "none", "-monitor", "none"} +
           command{"-serial", "stdio", "-semihosting", "-no-reboot"} + options;
}

bool wait_for_file(const std::string& path) {
    for (auto waited = 0ms; waited < time_limit; waited += 10ms) {
        namespace fs = std::filesystem;
        // A socket has no contents to wait for, so its existence is enough. It is asked about
        // first because is_empty is meant for files and folders.
        if (fs::is_socket(path) || (fs::exists(path) && !fs::is_empty(path))) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

boot::boot(const command& options) {
    const process_result result = run(emulator_command(options));
    console_ = result.output + result.errors;
    std::erase_if(console_, [](char c) { return c == '\r' || c == '\x1b' || c == '\0'; });
    // The trace has to exist before the first expectation, so that a failed power-off shows the
    // console too.
    trace_.emplace(__FILE__, __LINE__, to_string(emulator_command(options)) + "\n" + console_);
    EXPECT_EQ(result.status, 0) << "The machine did not power itself off.";

    // Semihosting writes to standard error.
    std::istringstream lines{result.errors};
    // std::ws skips blank lines and indentation. "r0 = 0x0" is split at the first " = ", three
    // characters long, and a name that is reported again replaces its earlier value.
    for (std::string line; std::getline(lines >> std::ws, line);)
        if (const size_t equals = line.find(" = "); equals != std::string::npos)
            report_[line.substr(0, equals)] = line.substr(equals + 3);
}

std::string boot::operator[](const std::string& name) const {
    return report_.contains(name) ? report_.at(name) : "";
}

uint32_t boot::number(const std::string& name) const {
    // Base 0 lets the prefix decide, so both "0x10" and "16" give 16.
    if (report_.contains(name)) return std::stoul(report_.at(name), nullptr, 0);
    throw std::runtime_error{"The kernel did not report " + name + ":\n" + console_};
}

void boot::expect_kernel_of(const demo_image& image) const {
    EXPECT_EQ((*this)["cksum"], image.cksum);
    EXPECT_EQ((*this)["r0"], "0x0");
    EXPECT_EQ((*this)["mmu"], "off");
    EXPECT_EQ((*this)["data cache"], "off");
}

command guest_memory::options() const {
    // share=on makes the guest's writes reach the file. The size has to agree with the memory
    // given to the board, 512 MiB by default in virt.
    return {"-object", "memory-backend-file,id=ram,size=512M,share=on,mem-path=" + folder_ / "ram",
            "-M", "memory-backend=ram"};
}

bytes guest_memory::read(uint32_t address, uint32_t size) const {
    bytes contents(size);
    std::ifstream ram{folder_ / "ram", std::ios::binary};
    // The file starts with the byte at 0x40000000, so 0x40008000 is at offset 0x8000. An address
    // below the RAM wraps round to an offset beyond the 512 MiB, where the read fails just as it
    // does for a range that crosses the end.
    if (!ram.seekg(address - virt_ram).read(reinterpret_cast<char*>(contents.data()), size))
        throw std::runtime_error{hex(address) + " is not in the guest's RAM"};
    return contents;
}
