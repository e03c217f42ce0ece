// Measurements, through either protocol.
#include "uefi/tpm/measure.h"

#include "tests/fake_firmware/tpm.h"
#include "tests/uefi/checked_machine.h"

namespace {

using measurements = std::vector<fake::measurement>;

class Measure : public testing::Test {
protected:
    efi_status measure(uefi_event_number event) {
        const efi_status status =
            uefi_measure_into_pcr(address_of(machine.pool.keep(data)), data.size(), event);
        EXPECT_TRUE(machine.holds_nothing());
        return status;
    }

    fake::measurement tagged(uint32_t index, uint32_t tag, const std::string& text) const {
        const uint32_t size = text.size() + 1;
        return {data, join({le32(26 + size),
                            le32(14),
                            le16(1),
                            le32(index),
                            le32(6),
                            le32(tag),
                            le32(size),
                            to_bytes(text),
                            {0}})};
    }

    checked_machine machine;
    const bytes data = noise(77);
};

TEST_F(Measure, Tcg2IsPreferredAndGetsTaggedEventsForPcr9) {
    fake::tpm cc{"cc-measurement"};
    fake::tpm tcg2;
    EXPECT_EQ(measure(uefi_event_initrd), EFI_SUCCESS);
    EXPECT_EQ(measure(uefi_event_load_options), EFI_SUCCESS);
    machine.calls.fail("HashLogExtendEvent");
    EXPECT_EQ(measure(uefi_event_initrd), device_error);

    EXPECT_EQ(tcg2.measurements,
              (measurements{tagged(9, 0x8f3b22ec, "Quarn initrd"),
                            tagged(9, 0x8f3b22ed, "LOADED_IMAGE::LoadOptions")}));
    EXPECT_EQ(cc.measurements, measurements{});
}

TEST_F(Measure, ConfidentialComputingTranslatesTheRegister) {
    fake::tpm cc{"cc-measurement"};
    EXPECT_EQ(measure(uefi_event_initrd), EFI_SUCCESS);
    EXPECT_EQ(machine.calls.matching("Map"), lines{"MapPcrToMrIndex 9"});
    EXPECT_EQ(cc.measurements, measurements{tagged(3, 0x8f3b22ec, "Quarn initrd")});
}

TEST_F(Measure, AProtocolIsPresentIfItsPointerCameBack) {
    fake::tpm tcg2;
    machine.handles.careless = true;
    machine.calls.fail("LocateProtocol");
    EXPECT_EQ(measure(uefi_event_initrd), EFI_SUCCESS);
}

TEST_F(Measure, AFailureWarnsButAMissingProtocolDoesNot) {
    EXPECT_EQ(measure(uefi_event_initrd), EFI_UNSUPPORTED);

    fake::tpm cc{"cc-measurement"};
    for (const char* call : {"MapPcrToMrIndex", "AllocatePool", "HashLogExtendEvent"}) {
        machine.calls.fail(call);
        EXPECT_EQ(measure(uefi_event_load_options), device_error) << call;
    }
    EXPECT_EQ(machine.console.messages(),
              lines(3, "WARNING: Failed to measure data for event 1: 0x80000007\n"));
    EXPECT_EQ(cc.measurements, measurements{});
}

} // namespace
