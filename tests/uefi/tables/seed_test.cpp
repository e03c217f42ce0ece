// The seed from its three sources, and that no copy of it is left lying about.
#include "uefi/tables/seed.h"

#include "tests/fake_firmware/rng.h"
#include "tests/uefi/checked_machine.h"

namespace {

const bytes generated(32, fake::rng::raw_byte);
const bytes stored(16, 0xd3);
const bytes handed_down(512, 0xd4);

const std::string no_seed =
    "WARNING: Failed to obtain seed from EFI_RNG_PROTOCOL or EFI variable\n";
const std::string retaining = "WARNING: Retaining bootloader-supplied seed only";
const std::string variable = "seed:RandomSeed";

// A table with room left over has `rest` behind its seed.
bytes table_of(const bytes& seed, const bytes& rest = {}) {
    return join({le32(seed.size()), seed, rest});
}

class Seed : public testing::Test {
protected:
    void add_generator() { generator.emplace(); }
    void add_variable() { machine.variables[variable] = {stored, true}; }

    void add_earlier(const bytes& seed = handed_down) {
        machine.tables.add("seed", machine.pool.give(table_of(seed), fake::acpi_reclaim));
    }

    bytes table() const { return machine.table("seed", fake::acpi_reclaim); }

    bool only_zeros_were_freed() const {
        return !machine.pool.freed().empty() &&
               machine.pool.freed() == bytes(machine.pool.freed().size(), 0);
    }

    checked_machine machine;
    std::optional<fake::rng> generator;
};

TEST_F(Seed, JoinsTheThreeSourcesAndDestroysTwo) {
    add_generator();
    add_variable();
    add_earlier();
    ASSERT_EQ(uefi_install_seed_table(), EFI_SUCCESS);

    EXPECT_EQ(table(), table_of(join({generated, stored, handed_down})));
    EXPECT_EQ(machine.calls.matching({"SetVariable", "InstallTable", "FreePool", "Output"}),
              (lines{"SetVariable " + variable, "InstallTable seed", "FreePool 516"}));
    EXPECT_EQ(machine.pool.freed(), table_of(bytes(512, 0)));
}

TEST_F(Seed, TheVariableAloneWillDo) {
    add_variable();
    ASSERT_EQ(uefi_install_seed_table(), EFI_SUCCESS);
    EXPECT_EQ(table(), table_of(stored));
    EXPECT_FALSE(machine.variables.contains(variable));
}

TEST_F(Seed, AGeneratorWithoutRawOutputIsAskedForItsDefault) {
    add_generator();
    machine.calls.fail("GetRNG raw", EFI_UNSUPPORTED);
    ASSERT_EQ(uefi_install_seed_table(), EFI_SUCCESS);
    EXPECT_EQ(table(), table_of(bytes(32, fake::rng::default_byte)));
}

TEST_F(Seed, ABrokenGeneratorCountsForNothing) {
    add_generator();
    add_variable();
    machine.calls.fail("GetRNG raw");
    ASSERT_EQ(uefi_install_seed_table(), EFI_SUCCESS);

    const bytes record = table();
    EXPECT_EQ(bytes(&record[0], &record[4 + stored.size()]), table_of(stored));
    EXPECT_EQ(machine.console.text, "");
}

TEST_F(Seed, AGeneratorThatWasNotFoundIsNotUsedWhateverThePointer) {
    add_generator();
    add_variable();
    machine.handles.careless = true;
    machine.calls.fail("LocateProtocol");
    ASSERT_EQ(uefi_install_seed_table(), EFI_SUCCESS);
    EXPECT_EQ(table(), table_of(stored));
}

TEST_F(Seed, AVariableThatIsNotReadAndDeletedIsWipedFromTheTable) {
    add_generator();
    add_variable();
    const bytes expected = table_of(generated, bytes(stored.size(), 0));
    const auto install_anew = [&] {
        EXPECT_EQ(uefi_install_seed_table(), EFI_SUCCESS);
        const bytes record = table();
        set_word_at({machine.tables.find("seed"), 4}, 0, 0); // Or the next one would inherit it.
        return record;
    };

    machine.calls.fail("SetVariable");
    EXPECT_EQ(install_anew(), expected);

    // The size that these two reads write back is too small, and then too large.
    machine.calls.fail("GetVariable", device_error, 2);
    EXPECT_EQ(install_anew(), expected);
    machine.calls.before(
        "GetVariable", [&] { machine.variables[variable].value.resize(99); }, 2);
    EXPECT_EQ(install_anew(), expected);
    EXPECT_TRUE(machine.variables.contains(variable));
}

TEST_F(Seed, AnEarlierSeedOfMoreThan512BytesIsLeftAlone) {
    const bytes too_long(513, 0xd4);
    add_generator();
    add_earlier(too_long);
    const void* const earlier = machine.tables.find("seed");
    ASSERT_EQ(uefi_install_seed_table(), EFI_SUCCESS);
    EXPECT_EQ(table(), table_of(generated));
    EXPECT_EQ(machine.pool.contents_of(earlier), table_of(too_long));
}

TEST_F(Seed, WithNothingToAddAnEarlierSeedStaysInSilence) {
    add_earlier();
    EXPECT_EQ(uefi_install_seed_table(), EFI_NOT_FOUND);
    EXPECT_EQ(table(), table_of(handed_down));
    EXPECT_EQ(machine.console.text, "");
}

TEST_F(Seed, IfNoSourceDeliversTheLastOnesStatusIsReturned) {
    add_generator();
    add_variable();
    machine.calls.fail("GetRNG", EFI_NOT_READY);
    machine.calls.fail("SetVariable");
    EXPECT_EQ(uefi_install_seed_table(), device_error);
    EXPECT_EQ(machine.console.messages(), lines{no_seed});
    EXPECT_TRUE(machine.holds_nothing());
    EXPECT_TRUE(only_zeros_were_freed());
}

TEST_F(Seed, AFailureKeepsTheEarlierSeedAndWipesTheNewOne) {
    add_generator();
    add_earlier();
    for (const char* call : {"AllocatePool", "GetRNG", "InstallTable"}) {
        machine.calls.fail(call);
        EXPECT_EQ(uefi_install_seed_table(), device_error) << call;
        EXPECT_EQ(table(), table_of(handed_down)) << call;
    }
    EXPECT_EQ(machine.console.messages(),
              (lines{"WARNING: Failed to allocate memory for RNG seed.\n", retaining, no_seed,
                     retaining, no_seed, retaining}));
    EXPECT_EQ(machine.pool.held().size(), 1);
    EXPECT_TRUE(only_zeros_were_freed());
}

TEST(RngFill, AsksForTheDefaultAlgorithmAndPassesFailuresOn) {
    checked_machine machine;
    bytes buffer(5);
    EXPECT_EQ(uefi_rng_fill(5, buffer.data()), EFI_NOT_FOUND);

    fake::rng generator;
    EXPECT_EQ(uefi_rng_fill(5, buffer.data()), EFI_SUCCESS);
    EXPECT_EQ(buffer, bytes(5, fake::rng::default_byte));

    machine.calls.fail("GetRNG");
    EXPECT_EQ(uefi_rng_fill(5, buffer.data()), device_error);
}

} // namespace
