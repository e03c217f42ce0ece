// The image under an EDK2 in which secure boot is really on, with a throwaway key.
#include "tests/qemu/emulator.h"
#include "tests/qemu/firmware.h"

namespace {

using testing::HasSubstr;

// Makes a key, enrols it in a fresh EDK2 variable store and leaves that store in the folder. A
// test that boots through edk2_with_variables with the same folder therefore finds secure boot on.
class SecureBoot : public testing::Test {
protected:
    void SetUp() override {
        // The certificate is self-signed and serves for all three variables. With -nodes the key
        // has no passphrase, so no tool stops to ask for one.
        output_of({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Test",
                   "-keyout", key, "-out", certificate});
        // The signature list needs the certificate in DER form, while the signing tools read the
        // PEM file.
        output_of(
            {"openssl", "x509", "-in", certificate, "-outform", "DER", "-out", folder / "der"});
        output_of({"sbsiglist", "--owner", "00000000-0000-0000-0000-000000000001", "--type", "x509",
                   "--output", folder / "list", folder / "der"});

        bytes keys;
        // Writing PK ends the firmware's setup mode, so it comes last.
        for (const char* name : {"db", "KEK", "PK"}) {
            const bytes variable = signed_by_us(
                "sbvarsign", {"--attr", "NON_VOLATILE,BOOTSERVICE_ACCESS,RUNTIME_ACCESS", name,
                              folder / "list"});
            // Each variable is preceded by its size, so that the enrolling program can find the
            // next one in the RAM disk.
            keys = join({keys, le32(variable.size()), variable});
        }

        const std::string program = folder.add("enrol.efi", bare_metal_program("enrol_keys"));
        const boot run{virt() + edk2_with_variables(folder, program, "") +
                       command{"-initrd", folder.add("keys", keys)}};
        // The program reports a status for each variable, and zero is success. A fatal failure
        // here keeps the test body from running.
        for (const char* name : {"db", "KEK", "PK"}) ASSERT_EQ(run[name], "0x0") << name;
    }

    // The tool's own arguments come last. Each call writes to the same output file, so the result
    // is read back at once.
    bytes signed_by_us(const char* tool, const command& what) const {
        output_of(
            command{tool, "--key", key, "--cert", certificate, "--output", folder / "signed"} +
            what);
        return read_file(folder / "signed");
    }

    // The folder is declared first because the two paths below are built from it.
    scratch_folder folder;
    std::string key = folder / "key";
    std::string certificate = folder / "certificate";
};

TEST_F(SecureBoot, ASignedImageBootsOnBothRoadsAndIgnoresATreeFile) {
    const demo_image image;
    const std::string path = folder.add("signed.img", signed_by_us("sbsign", {image.path}));

    const boot run{virt() + edk2_with_variables(folder, path, "dtb=board.dtb")};
    run.expect_kernel_of(image);
    EXPECT_THAT(run.console(), HasSubstr("EFI stub: UEFI Secure Boot is enabled.\n"
                                         "EFI stub: ERROR: Ignoring DTB from command line.\n"
                                         "EFI stub: Using DTB from configuration table\n"));

    // The same signed file, started by QEMU's own loader, shows that the signature does not
    // disturb the legacy road.
    boot{virt() + command{"-kernel", path}}.expect_kernel_of(image);
}

} // namespace
