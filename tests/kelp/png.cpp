// The PNG encoder: the exact bytes of a tiny file, the stored-block split of
// the zlib stream, directories and unwritable paths. Independent decoders
// read the files in the e2e test screenshot_png.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kelp/png.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// The path is relative to the working directory, and the fixture deletes this whole tree before
// each test, so nothing worth keeping may live under it.
const std::string kDir = "png_test_files";

// A file that cannot be opened gives an empty vector, so callers assert that the write succeeded
// before they index into the result.
Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Big-endian, as PNG stores its integers: 00 00 00 0F gives 15. The casts come before the shifts
// because a byte promotes to int, where a high byte shifted by 24 would reach the sign bit. The
// caller must ensure that at + 3 is inside b.
uint32_t be32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

struct Block {
    int final_bit;
    size_t len;
    bool operator==(const Block& o) const { return final_bit == o.final_bit && len == o.len; }
};

// Has to share Block's namespace so that gtest finds it by argument-dependent lookup and prints
// readable blocks on a mismatch.
std::ostream& operator<<(std::ostream& os, const Block& b) {
    return os << "(BFINAL " << b.final_bit << ", LEN " << b.len << ")";
}

// The stored blocks of the file's one IDAT chunk (signature 8 + IHDR 25 before it).
std::vector<Block> stored_blocks(const Bytes& png) {
    size_t idat_len = be32(png, 33);
    EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
    // For the one-pixel file idat_len is 15, so pos is 43 and end is 52: one block of 5 header
    // bytes and 4 data bytes.
    size_t pos = 41 + 2, end = 41 + idat_len - 4;  // after 78 01, before the Adler-32
    std::vector<Block> blocks;
    while (pos < end) {
        // Deflate stores LEN low byte first, unlike the chunk lengths, and NLEN is its one's
        // complement: 04 00 FB FF is 4 and 0xFFFB.
        size_t len = png[pos + 1] | size_t(png[pos + 2]) << 8;
        size_t nlen = png[pos + 3] | size_t(png[pos + 4]) << 8;
        EXPECT_EQ(len ^ 0xFFFF, nlen);
        // The whole header byte is kept, not just its lowest bit, so a block of another type would
        // fail the comparison as well.
        blocks.push_back({png[pos], len});
        pos += 5 + len;
    }
    // A last LEN that overshoots also ends the loop; only equality shows that the blocks fill the
    // stream exactly up to the checksum.
    EXPECT_EQ(pos, end);
    return blocks;
}

class PngWriter : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(kDir);
        fs::create_directories(kDir);
    }
};

}  // namespace

TEST_F(PngWriter, OneRedPixelIsTheExact72ByteFile) {
    // The raw data is 00 FF 00 00, a filter byte and then the pixel. Adler-32 starts at a = 1, b =
    // 0; a ends at 256 and b runs 1, 257, 513, 769, which gives 03 01 01 00.
    const Bytes expected = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A,                    // signature
        0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01,  // IHDR
        0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE,
        0x00, 0x00, 0x00, 0x0F, 0x49, 0x44, 0x41, 0x54,                    // IDAT, 15 bytes
        0x78, 0x01, 0x01, 0x04, 0x00, 0xFB, 0xFF, 0x00, 0xFF, 0x00, 0x00,  // zlib, one block
        0x03, 0x01, 0x01, 0x00, 0x8D, 0x1D, 0xE5, 0x82,                    // Adler-32, CRC
        0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};  // IEND
    std::string err;
    ASSERT_TRUE(kp_write_png_rgb(kDir + "/red.png", 1, 1, {0xFF, 0x00, 0x00}, err)) << err;
    EXPECT_EQ(read_bytes(kDir + "/red.png"), expected);
}

TEST_F(PngWriter, RawDataIsCutIntoStoredBlocksOf65535Bytes) {
    // The 1 in the formula is each row's filter byte: 15 * (1 + 3 * 1456) is 65535, the largest
    // LEN that 16 bits hold. That case also rules out an empty block after a full one.
    struct Case {
        int width, height;  // raw length height * (1 + 3 * width)
        std::vector<Block> blocks;
    } cases[] = {
        {1456, 15, {{1, 65535}}},                     // exactly one full block
        {21845, 1, {{0, 65535}, {1, 1}}},             // 65536: one byte spills over
        {5461, 4, {{0, 65535}, {1, 1}}},              // 65536 over several rows
        {21845, 3, {{0, 65535}, {0, 65535}, {0, 65535}, {1, 3}}},  // 196608
        {2, 2, {{1, 14}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::string path = kDir + "/blocks.png", err;
        Bytes rgb(size_t(c.width) * size_t(c.height) * 3, 0x5A);
        ASSERT_TRUE(kp_write_png_rgb(path, c.width, c.height, rgb, err)) << err;
        Bytes png = read_bytes(path);
        EXPECT_EQ(stored_blocks(png), c.blocks);
        // The width follows the signature (8), the chunk length (4) and the chunk type (4); the
        // height comes right after it.
        EXPECT_EQ(be32(png, 16), uint32_t(c.width));
        EXPECT_EQ(be32(png, 20), uint32_t(c.height));
    }
}

TEST_F(PngWriter, CreatesMissingDirectoriesAndTruncatesAnOldFile) {
    std::string path = kDir + "/shots/run 1/x.png", err;
    // This image has 7 raw bytes against 4 for the next, so its file is 75 bytes long and a
    // leftover tail would show in the size.
    ASSERT_TRUE(kp_write_png_rgb(path, 2, 1, Bytes(6, 0xFF), err)) << err;
    ASSERT_TRUE(kp_write_png_rgb(path, 1, 1, {0xFF, 0, 0}, err)) << err;
    EXPECT_EQ(read_bytes(path).size(), 72u);
}

TEST_F(PngWriter, UnwritablePathIsReportedWithTheSystemsReason) {
    std::ofstream(kDir + "/plain_file") << "not a directory";
    fs::create_directories(kDir + "/a_dir.png");
    // Opening the directory here first obtains the platform's own wording for the failure;
    // strerror must run before another call can change errno.
    errno = 0;
    ASSERT_EQ(std::fopen((kDir + "/a_dir.png").c_str(), "wb"), nullptr);
    const std::string is_a_dir = std::strerror(errno);
    struct Case {
        std::string path, reason;
    } cases[] = {
        {kDir + "/plain_file/x.png", "cannot make directory " + kDir + "/plain_file: Not a directory"},
        {kDir + "/a_dir.png", is_a_dir},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(kp_write_png_rgb(c.path, 1, 1, {1, 2, 3}, err));
        EXPECT_EQ(err, "cannot write screenshot " + c.path + ": " + c.reason);
    }
    // The file standing in the directory's place still has its 15 characters after the failed
    // write.
    EXPECT_EQ(read_bytes(kDir + "/plain_file").size(), 15u);
}

TEST_F(PngWriter, RefusesABufferSmallerThanTheImage) {
    std::string err;
    // A 2x2 image needs 12 bytes, so 11 is the nearest size that is too small.
    EXPECT_FALSE(kp_write_png_rgb(kDir + "/short.png", 2, 2, Bytes(11, 0), err));
    EXPECT_EQ(err, "invalid screenshot size 2x2");
    EXPECT_FALSE(fs::exists(kDir + "/short.png"));
}
