// SHA-256 of bytes and of files read in blocks, against published digests, and its errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"
#include "store/FileError.h"
#include "store/Sha256.h"

namespace pregonix::testing {
namespace {

TEST(Sha256, GivesThePublishedDigests) {
    // FIPS 180-2's examples.
    EXPECT_EQ(store::Sha256Of(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(store::Sha256Of("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A million bytes are exactly 15,625 blocks of 64, so the padding and the length fall in a
    // further block of their own. "abc" fits in one block together with its padding.
    EXPECT_EQ(store::Sha256Of(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, AFileReadInBlocksGivesTheDigestOfAllItsBytes) {
    const TempFolder folder;
    // Sizes at and around the block boundaries, the last block short or full.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1} << 20,
                                   (std::size_t{1} << 20) + 1, (std::size_t{3} << 20) - 7}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // i * 31 runs through all 256 byte values and then repeats; i / 4096 shifts that cycle by
        // one every 4096 bytes, so neighbouring 4 KiB pieces differ and one read in place of the
        // next changes the digest.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 4096));
        folder.Write("release.bin", bytes);
        EXPECT_EQ(store::Sha256OfFile(folder.path() / "release.bin"), store::Sha256Of(bytes));
    }
}

TEST(Sha256, AFileThatCannotBeReadIsNamed) {
    const TempFolder folder;
    for (const char* name : {"missing.exe", "folder.exe"}) {
        SCOPED_TRACE(name);
        // The first name is left missing and the second becomes a directory. On POSIX systems a
        // directory can be opened for reading and fails only at the read, so the two names can
        // fail at different points.
        if (std::string_view(name) == "folder.exe") {
            std::filesystem::create_directory(folder.path() / name);
        }
        try {
            store::Sha256OfFile(folder.path() / name);
            ADD_FAILURE() << "no error";
        } catch (const store::FileError& error) {
            // The error carries the bare file name, not the full path that was passed in.
            EXPECT_EQ(error.file(), name);
            EXPECT_FALSE(error.reason().empty());
        }
    }
}

}  // namespace
}  // namespace pregonix::testing
