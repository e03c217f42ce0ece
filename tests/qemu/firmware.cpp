/*
 * Builds the QEMU option lists that start a real firmware, and writes the images those options
 * name into the caller's scratch folder. Each public function joins partial commands with +: a way
 * to load the firmware, then the application or script, then a disk if one is needed. The files
 * are made during the call, before QEMU runs, so the folder has to outlive the boot. EDK2 takes
 * its application straight from QEMU or its script from the disk, while U-Boot takes a script
 * through its saved environment.
 */
#include "tests/qemu/firmware.h"

#include <set>

#include "support/integers.h"

namespace fs = std::filesystem;

namespace {

const std::string edk2_code = "/usr/share/AAVMF/AAVMF32_CODE.fd";
const std::string edk2_variables = "/usr/share/AAVMF/AAVMF32_VARS.fd";

// The path goes last, so a caller can append more drive options to it, as edk2_with_variables does
// with ",readonly=on".
command flash_bank(int unit, const std::string& path) {
    return {"-drive", "if=pflash,format=raw,unit=" + std::to_string(unit) + ",file=" + path};
}

// A master boot record and one FAT partition.
command fat_disk(const scratch_folder& folder, const disk_files& files) {
    constexpr uint32_t sector = 512;
    // In sectors the partition starts at 1 MiB / 512 = 0x800 and is 16 MiB / 512 = 0x8000 long.
    // The device path in uefi_test.cpp spells out both numbers, so they have to change together.
    constexpr uint32_t start = 1 * MiB;
    constexpr uint32_t size = 16 * MiB;

    // The first partition entry starts at 0x1be: its type is at +4, its first sector at +8 and its
    // sector count at +12. The remaining fields and entries stay zero.
    bytes record(sector);
    record[0x1c2] = 0x0e; // FAT16
    set_word_at(record, 0x1c6, start / sector);
    set_word_at(record, 0x1ca, size / sector);
    record[0x1fe] = 0x55;
    record[0x1ff] = 0xaa;
    const std::string disk = folder.add("disk", record);
    // Growing the file after the record is written makes room for the partition, filled with
    // zeros.
    fs::resize_file(disk, start + size);

    // The mtools programs take "@@" and a byte offset as the place of the volume within the disk
    // file.
    const std::string volume = disk + "@@" + std::to_string(start);
    output_of({"mformat", "-i", volume, "-T", std::to_string(size / sector), "::"});
    // The root is in the set from the start, so mmd runs only for real folders, and once for each
    // however many files share it.
    std::set<fs::path> folders{""};
    for (const auto& [name, contents] : files) {
        if (const fs::path parent = fs::path{name}.parent_path(); folders.insert(parent).second)
            output_of({"mmd", "-i", volume, "::" + parent.string()});
        output_of({"mcopy", "-i", volume, folder.add("file", contents), "::" + name});
    }
    return {"-drive", "if=none,id=disk,format=raw,file=" + disk, "-device",
            "virtio-blk-device,drive=disk"};
}

} // namespace

command edk2(const std::string& application, const std::string& options) {
    return {"-bios", edk2_code, "-kernel", application, "-append", options};
}

command edk2_with_variables(const scratch_folder& folder, const std::string& application,
                            const std::string& options) {
    // An existing store is kept, so that keys enrolled in one run are still there in the next.
    fs::copy_file(edk2_variables, folder / "variables", fs::copy_options::skip_existing);
    // The code is shared by the whole system and so is attached read-only. Only the private copy
    // of the variables can be written.
    return flash_bank(0, edk2_code + ",readonly=on") + flash_bank(1, folder / "variables") +
           command{"-kernel", application, "-append", options};
}

command edk2_shell(const scratch_folder& folder, const std::string& script, disk_files files) {
    // The map is a copy, so the script can join it without changing the caller's files. Selecting
    // fs0: first lets the script name files relative to the disk.
    files["startup.nsh"] = to_bytes("fs0:\n" + script + "\nreset -s\n");
    return command{"-bios", edk2_code, "-boot", "menu=on,splash-time=0"} + fat_disk(folder, files);
}

// The second flash bank holds the environment: a CRC-32, then strings.
command u_boot(const scratch_folder& folder, const std::string& script) {
    using namespace std::string_literals;
    // "CRC." only holds four bytes for the checksum. The s suffix keeps the zero bytes between the
    // strings, where a plain literal would end at the first.
    bytes environment = to_bytes("CRC.bootdelay=-2\0bootcmd="s + script + "; poweroff");
    environment.resize(256 * KiB);
    // The checksum covers the zero padding too, so it has to follow the resize.
    set_word_at(environment, 0, reference_crc32(std::span{environment}.subspan(4)));

    const std::string flash = folder.add("environment", environment);
    // QEMU expects the file to fill the whole 64 MiB bank.
    fs::resize_file(flash, 64 * MiB);
    return command{"-bios", "/usr/lib/u-boot/qemu_arm/u-boot.bin"} + flash_bank(1, flash);
}

command u_boot_uefi(const scratch_folder& folder, const disk_files& files, const command& names,
                    const std::string& options) {
    // The options enter the script unquoted, so a semicolon in them would end the setenv.
    std::string script = "virtio scan; setenv bootargs " + options;
    // Every file is loaded to the same address. This works because an application that returns
    // hands control back to the script, which then loads the next.
    for (const std::string& name : names)
        script += "; load virtio 0:1 40400000 " + name + "; bootefi 40400000";
    return u_boot(folder, script) + fat_disk(folder, files);
}
