// scripts/build-image, as its user meets it.
#include <gmock/gmock.h>
#include <list>
#include <set>

#include "tests/harness/image.h"

namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

// The payload runs from its fixed start up to the size word, which follows it directly.
bytes payload_of(const bytes& image) {
    return {image.begin() + symbol_offset("boot_payload"),
            image.begin() + image_layout{image}.size_word};
}

uint32_t size_word_of(const bytes& image) {
    return word_at(image, image_layout{image}.size_word);
}

// The zero-fill size is the fourth word of the table, after its length, its tag and the offset of
// the size word.
uint32_t zero_fill_of(const bytes& image) {
    return word_at(image, symbol_offset("boot_ext_table") + 12);
}

// GoogleTest makes a new fixture for each test, so each has its own scratch folder, with the 3001
// bytes of `kernel` in a file of that name.
class BuildImage : public testing::Test {
protected:
    BuildImage() { folder.add("kernel", kernel); }

    // Runs in the scratch folder, so that file names can be relative.
    command script(const command& arguments) const {
        return command{"env", "--chdir", folder.path(), project_path("scripts/build-image")} +
               arguments;
    }

    // Options passed in replace the default list, so a caller has to name its own check; otherwise
    // xz would take CRC64.
    bytes compressed(const command& options = {"--check=crc32"}) const {
        return output_of(command{"xz", "-0"} + options, kernel);
    }

    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& file : std::filesystem::directory_iterator{folder.path()})
            names.insert(file.path().filename());
        return names;
    }

    // One line, "cause; remedy", and no file is touched.
    void expect_refusal(const command& arguments, const std::string& cause) const {
        SCOPED_TRACE(to_string(arguments));
        // An image from an earlier build has to survive a refusal byte for byte. It also gives the
        // test of a kernel named as its own output a file to name.
        const bytes old_image = to_bytes("the last good image");
        folder.add("image", old_image);
        const std::set<std::string> files_before = files();

        const process_result result = run(script(arguments));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "");
        // MatchesRegex has to match the whole text, so a second line or a missing remedy fails
        // here.
        EXPECT_THAT(result.errors, MatchesRegex("build-image: [^\n]+; [^\n]+\n"));
        EXPECT_THAT(result.errors, HasSubstr(cause));
        EXPECT_EQ(read_file(folder / "image"), old_image);
        // A temporary file left behind by the script would show up as an additional name.
        EXPECT_EQ(files(), files_before);
    }

    void expect_refusal_of_stream(const bytes& stream, const std::string& cause) const {
        // The stream is written while the arguments are built, before expect_refusal lists the
        // files, so it does not count as a change.
        expect_refusal({"--xz", folder.add("stream", stream), "-o", "image"}, cause);
    }

    const scratch_folder folder;
    const bytes kernel = noise(3001);
};

TEST_F(BuildImage, CompressesTheKernelAndPrintsTheSizes) {
    folder.add("image", to_bytes("an older image"));
    const process_result result = run(script({"kernel", "-o", "image"}));
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    // The older image has been replaced, and nothing temporary remains beside it.
    EXPECT_EQ(files(), (std::set<std::string>{"image", "kernel"}));

    const bytes image = read_file(folder / "image");
    const bytes payload = payload_of(image);
    EXPECT_EQ(output_of({"xz", "--decompress"}, payload), kernel);
    EXPECT_EQ(size_word_of(image), kernel.size());
    EXPECT_EQ(zero_fill_of(image), 0U);

    // CRC32; and a block without sizes, whose filters are ARM, then LZMA2 with 128 MiB.
    EXPECT_EQ(payload.at(7), 0x01);
    // The stream header takes 12 bytes and byte 12 is the size of the block header, so the block
    // flags are at 13: 0x01 means two filters and no size fields. Filter 0x07 has no properties.
    // Filter 0x21 has one byte of them, 0x1e or 30, which gives a dictionary of 2 << (30 / 2 + 11)
    // = 2^27 bytes.
    EXPECT_EQ(bytes(&payload.at(13), &payload.at(19)), (bytes{0x01, 0x07, 0x00, 0x21, 0x01, 0x1e}));

    EXPECT_THAT(result.output, MatchesRegex("kernel +3001 bytes\nzero-fill +0 bytes\ncompressed +" +
                                            std::to_string(payload.size()) + " bytes\nimage +" +
                                            std::to_string(image.size()) + " bytes\n"));
}

TEST_F(BuildImage, TakesAReadyStreamAsItIs) {
    // Blocks of 1000 bytes split the kernel into four, the last with a single byte, so the size
    // word must hold the sum over the blocks and not the size of the first.
    const bytes stream = compressed({"--check=none", "--block-size=1000"});
    const bytes image = build_image(stream, {"--xz"});
    EXPECT_EQ(payload_of(image), stream);
    EXPECT_EQ(size_word_of(image), kernel.size());
}

TEST_F(BuildImage, RecordsTheZeroFillForBootLoadersAndForTheStub) {
    // A leading zero does not mean octal, the prefix and the digits may be of either case, and the
    // last value is the largest that 32 bits hold.
    const std::pair<const char*, uint32_t> cases[] = {
        {"010", 10}, {"0X5b8D8", 0x5b8d8}, {"4294967295", 0xffffffff}};
    for (const auto& [text, size] : cases) {
        const bytes image = build_image(kernel, {"--zero-fill", text});
        EXPECT_EQ(zero_fill_of(image), size);
        EXPECT_EQ(word_at(image, symbol_offset("boot_kernel_zero_fill_size")), size);
    }
}

TEST_F(BuildImage, WarnsOfAKernelThatOnlyALegacyBootLoaderCanStart) {
    const auto errors_with = [this](uint32_t total) {
        // The limit is on the kernel plus its zero-fill: for a total of 0x1ffb000, or 33533952,
        // the 3001 bytes of the file leave 33530951 to fill.
        const std::string zero_fill = std::to_string(total - kernel.size());
        const process_result result =
            run(script({"--zero-fill", zero_fill, "kernel", "-o", "image"}));
        EXPECT_EQ(result.status, 0);
        // The removal returns true if there was a file, which proves that a warning does not stop
        // the build. It also clears the way for the next call.
        EXPECT_TRUE(std::filesystem::remove(folder / "image"));
        return result.errors;
    };
    // The first total is the largest without a warning; one byte more brings it.
    EXPECT_EQ(errors_with(0x1ffb000), "");
    EXPECT_THAT(errors_with(0x1ffb001), MatchesRegex("build-image: warning: [^\n]*legacy[^\n]*\n"));
}

// Only the kernel's own bytes push a moved image out of the window, and its code has to fit too.
TEST_F(BuildImage, WarnsOfAKernelBehindWhichAMovedImageCannotRun) {
    const auto errors_with = [this](uint32_t size) {
        // sh passes the first word after its script as $0, here the size. The pipe spares the test
        // from holding a kernel of nearly 256 MiB in its own memory.
        const bytes stream = output_of(
            {"sh", "-c", "head -c $0 /dev/zero | xz -0 -T0 --check=none", std::to_string(size)});
        const process_result result = run(script(
            {"--xz", "--zero-fill", "0x100000", folder.add("stream", stream), "-o", "image"}));
        EXPECT_EQ(result.status, 0);
        return result.errors;
    };
    // With the zero-fill of 0x100000 this kernel ends beyond 0x10000000, yet it gets the milder
    // warning, so the zero-fill does not count towards the 256 MiB.
    EXPECT_THAT(errors_with(0xffe8000), HasSubstr("only a legacy boot loader can start"));
    // This kernel alone is still 0x10000 bytes short of 256 MiB, so the warning shows that room
    // for what must lie behind it is counted too.
    EXPECT_THAT(errors_with(0xfff0000), HasSubstr("cannot run beyond the first 256 MiB"));
}

TEST_F(BuildImage, GivesTheSameBytesUnderAnyNamesAndSideBySide) {
    // These would be misread as standard input, as an option, by a shell or by anything that works
    // line by line. The last is the name under which the link takes its payload.
    const std::string names[] = {"-", "--xz", "a b'c\"d\\e*$(false);`false`", "line\nbreak\n",
                                 "payload.xz"};
    // A list does not relocate its elements as it grows. A vector would, and destroying the old
    // copy of a process terminates the program.
    std::list<process> builds;
    for (const std::string& name : names) {
        std::filesystem::create_directory(folder / (name + "out"));
        folder.add(name, kernel);
        // The output has the same file name as the kernel, hence the folder of its own. The "--"
        // lets a kernel's name begin with a dash.
        builds.emplace_back(script({"-o", name + "out/" + name, "--", name}));
    }
    // The builds have all been started by now, so they overlap and would disturb each other
    // through any shared temporary file.
    for (process& build : builds) EXPECT_EQ(build.wait().errors, "");

    // xz reads both variables. Either would cut the kernel into small blocks and change the bytes,
    // so the comparison below also shows that the script keeps them from xz.
    output_of(command{"env", "XZ_OPT=--block-size=100", "XZ_DEFAULTS=--block-size=200"} +
              script({"kernel", "-o", "image"}));
    for (const std::string& name : names)
        EXPECT_EQ(read_file(folder / (name + "out/" + name)), read_file(folder / "image")) << name;
}

TEST_F(BuildImage, RefusesBadArguments) {
    expect_refusal({"-o", "image"}, "0 kernels");
    expect_refusal({"kernel", "kernel", "-o", "image"}, "2 kernels");
    expect_refusal({"kernel"}, "no image");
    expect_refusal({"kernel", "-o"}, "no image");
    expect_refusal({"--fast", "kernel", "-o", "image"}, "unknown option '--fast'");
    expect_refusal({"kernel", "-o", "image", "--zero-fill"}, "not a 32-bit size");
    // Among these, "1+1" would pass if it were evaluated as arithmetic, and "1\n" if lines were
    // checked one by one. 4294967296 is 2^32, one too many, and the last is 2^64 + 1, which would
    // wrap to 1 in 64 bits.
    for (const char* size :
         {"", "-1", "1k", "0x", "1+1", "1\n", "4294967296", "0x100000000", "18446744073709551617"})
        expect_refusal({"--zero-fill", size, "kernel", "-o", "image"}, "not a 32-bit size");
}

TEST_F(BuildImage, RefusesBadFiles) {
    // The line break in the name must not break the message, which expect_refusal wants on one
    // line.
    expect_refusal({"no\nkernel", "-o", "image"}, "does not exist");
    expect_refusal({folder.add("empty", {}), "-o", "image"}, "is empty");
    expect_refusal({".", "-o", "image"}, "is a folder");
    expect_refusal({"kernel", "-o", "."}, "is a folder");
    expect_refusal({"kernel", "-o", "missing/image"}, "cannot be written");
    // Both spellings lead to the file that expect_refusal has just written, so comparing the names
    // as text would not be enough.
    expect_refusal({"image", "-o", "./image"}, "is the kernel itself");
}

TEST_F(BuildImage, RefusesAStreamThatWouldHaltTheBoot) {
    expect_refusal_of_stream(kernel, "is not an XZ stream");
    // This stream and the next are sound, and xz itself could decode them; they are refused for
    // their check and their filter.
    expect_refusal_of_stream(compressed({"--check=crc64"}), "cannot decode");
    expect_refusal_of_stream(compressed({"--check=crc32", "--x86", "--lzma2=preset=0"}),
                             "cannot decode");

    bytes stream = compressed();
    expect_refusal_of_stream({stream.begin(), stream.end() - 1}, "cut short or corrupt");
    expect_refusal_of_stream({stream.begin(), stream.begin() + 1000}, "cut short or corrupt");
    // One flipped bit leaves the length as it was, so measuring the file cannot reveal it.
    stream[1000] ^= 1;
    expect_refusal_of_stream(stream, "cut short or corrupt");
}

TEST_F(BuildImage, RefusesAStreamThatIsNotExactlyOneKernel) {
    // Without input, xz still writes a well-formed stream, one that holds no data.
    expect_refusal_of_stream(output_of({"xz", "-0", "--check=crc32"}), "decompresses to nothing");

    bytes stream = compressed();
    stream.push_back(0);
    expect_refusal_of_stream(stream, "other bytes after");
}

} // namespace
