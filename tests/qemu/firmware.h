// The two real firmwares, and disks for them. Each function returns QEMU options and keeps the
// files behind them in the given folder.
#pragma once

#include <map>

#include "tests/harness/process.h"

using disk_files = std::map<std::string, bytes>; // A name may begin with one folder.

// EDK2 starts the file as an application, with these load options.
command edk2(const std::string& application, const std::string& options = "");

// EDK2's variable store, kept from one run to the next.
command edk2_with_variables(const scratch_folder& folder, const std::string& application,
                            const std::string& options);

// EDK2's shell runs the script from a disk that also holds the files, and then powers off.
command edk2_shell(const scratch_folder& folder, const std::string& script, disk_files files);

// U-Boot runs the script and then powers off.
command u_boot(const scratch_folder& folder, const std::string& script);

// U-Boot starts each of the named files of the disk as a UEFI application, with these load options.
command u_boot_uefi(const scratch_folder& folder, const disk_files& files, const command& names,
                    const std::string& options = "");
