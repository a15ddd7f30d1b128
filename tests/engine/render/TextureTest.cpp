// Pictures are outside input too: a flag or sprite that is a FIFO, a device or damaged bytes is one
// error naming the file, and the reader never blocks or reads without end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Assets.h"
#include "engine/render/Texture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kShippedPicture = fs::path(DD_SOURCE_DIR) / "data" / "CountryFlags" / "fr.png";

class TextureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("dd_texture_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The error Load throws for `path`, or "" when it loads.
    static std::string LoadError(const fs::path& path) {
        try {
            Texture::Load(path.string());
            return "";
        } catch (const AssetError& e) {
            return e.what();
        }
    }

    fs::path folder;
};

TEST_F(TextureFiles, AShippedPictureLoads) {
    const auto texture = Texture::Load(kShippedPicture.string());
    ASSERT_NE(texture, nullptr);
    EXPECT_GT(texture->width, 0);
    EXPECT_EQ(texture->pixels.size(), static_cast<std::size_t>(texture->width) * texture->height * 4);
}

TEST_F(TextureFiles, WhatIsNoPictureIsOneErrorNamingTheFile) {
    const fs::path fifo = folder / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path device = folder / "zero.png";
    fs::create_symlink("/dev/zero", device);
    const fs::path garbage = folder / "garbage.png";
    std::ofstream(garbage, std::ios::binary) << "not a picture at all";
    const fs::path cut = folder / "cut.png";
    {
        std::ifstream in(kShippedPicture, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // A FIFO would block stb's fopen for good and /dev/zero would be read until memory runs out.
    for (const fs::path& file : {fifo, device, garbage, cut, folder / "missing.png", folder}) {
        SCOPED_TRACE(file.filename().string());
        const std::string error = LoadError(file);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_EQ(Texture::FromFile(file.string()), nullptr);
    }
}

// A header claims a size before any pixel is decoded, and the decoder allocates the claim: a picture
// larger than kMaxSide a side is refused by its size, naming the file, before it takes the memory.
TEST_F(TextureFiles, APictureClaimingMoreThanTheLargestSideIsRefusedBeforeDecoding) {
    std::string widened;
    {
        std::ifstream in(kShippedPicture, std::ios::binary);
        widened.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The IHDR width, big-endian at byte 16 (stb does not check the chunk's CRC).
    widened.replace(16, 4, std::string("\x00\x00\x10\x01", 4));
    // The 91 bytes the fuzzer found: 16 x 16,777,215 pixels, a gigabyte of RGBA.
    const unsigned char found[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                   0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x10, 0x00, 0xff, 0xff, 0xff, 0x10, 0x06,
                                   0x00, 0x00, 0x00, 0x1f, 0xf3, 0xff, 0x61, 0x00, 0x00, 0x00, 0x22, 0x49, 0x44,
                                   0x41, 0x54, 0x78, 0x5e, 0x63, 0x64, 0xe5, 0x10, 0xe9, 0x61, 0xa0, 0x00, 0x30,
                                   0x31, 0x50, 0x08, 0x46, 0x0d, 0x60, 0x60, 0x18, 0x0d, 0x83, 0xd1, 0x30, 0x00,
                                   0x65, 0xa3, 0x81, 0x4f, 0x07, 0x00, 0x01, 0x8c, 0x00, 0xcd, 0xb6, 0x17, 0x2c,
                                   0x20, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const struct {
        const char* name;
        std::string bytes;
        const char* size;
    } cases[] = {
        {"widened.png", widened, "4097x"},
        {"tall.png", std::string(reinterpret_cast<const char*>(found), sizeof found), "16x16777215"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        const std::string error = LoadError(file);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.size), std::string::npos) << error;
        EXPECT_NE(error.find("4096 a side"), std::string::npos) << error;
    }
}

// stb reserves an image chunk's declared length before reading it: a chunk that claims more bytes
// than the file holds is refused, naming the file and the chunk, before stb reserves anything.
TEST_F(TextureFiles, AChunkClaimingMoreBytesThanTheFileHoldsIsRefusedBeforeDecoding) {
    std::string flag;
    {
        std::ifstream in(kShippedPicture, std::ios::binary);
        flag.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The first chunk after the signature and IHDR (8 + 25 bytes) claims 2 GB.
    std::string claiming = flag;
    claiming.replace(33, 4, std::string("\x7f\xff\xff\xff", 4));
    for (const auto& [name, bytes] :
         {std::pair<const char*, std::string>{"claiming.png", claiming}, {"cut.png", flag.substr(0, 45)}}) {
        SCOPED_TRACE(name);
        const fs::path file = folder / name;
        std::ofstream(file, std::ios::binary) << bytes;
        const std::string error = LoadError(file);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find("a chunk at byte 33 claims"), std::string::npos) << error;
        EXPECT_NE(error.find("past the end of the file"), std::string::npos) << error;
    }
}

}  // namespace
