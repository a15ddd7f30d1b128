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

}  // namespace
