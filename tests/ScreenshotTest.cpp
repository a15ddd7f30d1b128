// The game binary in its window: a screenshot, taken under a virtual X server or with no display
// at all, shows the built level and leaves the player's save as it was; without any display the
// windowed game says so and stops.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/GameProcess.h"

namespace {

using test_support::DrawingEnvironment;
using test_support::ExitCode;
using test_support::GameEnvironment;
using test_support::HasXvfb;
using test_support::XvfbRun;
using testfiles::ReadFile;

namespace fs = std::filesystem;

struct Pixel {
    int r, g, b;
};

class Picture {
public:
    bool Load(const fs::path& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &channels, 3);
        if (!data) return false;
        pixels.assign(data, data + static_cast<std::size_t>(w) * h * 3);
        stbi_image_free(data);
        return true;
    }
    int width() const { return w; }
    int height() const { return h; }
    // x from the left, y from the top.
    Pixel At(int x, int y) const {
        const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // Every pixel of the part of the picture between the given fractions of its size.
    template <class F>
    void ForEach(double x0, double x1, double y0, double y1, F&& f) const {
        for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y) {
            for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) f(At(x, y));
        }
    }
    template <class P>
    double Share(double x0, double x1, double y0, double y1, P&& predicate) const {
        int hits = 0, all = 0;
        ForEach(x0, x1, y0, y1, [&](Pixel p) {
            ++all;
            hits += predicate(p) ? 1 : 0;
        });
        return all ? static_cast<double>(hits) / all : 0.0;
    }
    // Channel by channel, so a court line crossing the patch does not change the answer.
    Pixel Median(double x0, double x1, double y0, double y1) const {
        std::vector<int> r, g, b;
        ForEach(x0, x1, y0, y1, [&](Pixel p) {
            r.push_back(p.r);
            g.push_back(p.g);
            b.push_back(p.b);
        });
        const auto mid = [](std::vector<int>& v) {
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            return v[v.size() / 2];
        };
        return {mid(r), mid(g), mid(b)};
    }

private:
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;
};

// A player who has answered the consent dialog: the picture shows the court, not the question.
void MarkConsentAnswered(const fs::path& save) {
    std::string text = ReadFile(save);
    const std::string open = "<listenToGdprEvent>true</listenToGdprEvent>";
    if (const std::size_t at = text.find(open); at != std::string::npos)
        text.replace(at, open.size(), "<listenToGdprEvent>false</listenToGdprEvent>");
    testfiles::WriteFile(save, text);
}

struct ScreenshotTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("dunkdash-screenshot-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Game(const std::string& args) const {
        return std::string(DD_BINARY) + " --seed 3 --data-dir '" + dir.string() + "' " + args;
    }
};

// How the game gets a GL context for its screenshot: a virtual X server, or no display at all
// (SDL's offscreen driver over EGL).
enum class Runner { Xvfb, NoDisplay };

class ScreenshotRunTest : public ScreenshotTest, public ::testing::WithParamInterface<Runner> {};

TEST_P(ScreenshotRunTest, TheFirstLevelIsDrawnAndTheSaveIsLeftAsItWas) {
    const bool xvfb = GetParam() == Runner::Xvfb;
    if (xvfb && !HasXvfb()) {
        GTEST_SKIP() << "xvfb-run is not installed (package xvfb): no X server to render under";
    }
    // A save a player already has: the screenshot must leave its bytes as they are.
    ASSERT_EQ(ExitCode(std::system((GameEnvironment() + Game("--headless --frames 5") + " 2>/dev/null").c_str())), 0);
    MarkConsentAnswered(dir / "Save.s");
    const std::string saved = ReadFile(dir / "Save.s");
    ASSERT_FALSE(saved.empty());

    const fs::path shot = dir / "level.png";
    const fs::path log = dir / "run.log";
    const std::string game = Game("--screenshot '" + shot.string() + "' --frames 20 --window 450x800");
    const std::string command = xvfb ? DrawingEnvironment() + XvfbRun() + game
                                     : "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + DrawingEnvironment() +
                                           game;
    const int code = ExitCode(std::system((command + " >'" + log.string() + "' 2>&1").c_str()));
    if (!xvfb && code == 1 && ReadFile(log).find("no display") != std::string::npos) {
        GTEST_SKIP() << "no EGL for SDL's offscreen driver here: " << ReadFile(log);
    }
    ASSERT_EQ(code, 0) << ReadFile(log);
    EXPECT_EQ(ReadFile(dir / "Save.s"), saved) << "the screenshot run wrote the save";

    Picture picture;
    ASSERT_TRUE(picture.Load(shot)) << stbi_failure_reason();
    EXPECT_EQ(picture.width(), 450);
    EXPECT_EQ(picture.height(), 800);

    // A picture, not a cleared frame: many colours, dark and bright.
    std::set<int> colors;
    int darkest = 255, brightest = 0;
    picture.ForEach(0, 1, 0, 1, [&](Pixel p) {
        colors.insert((p.r / 16) << 8 | (p.g / 16) << 4 | (p.b / 16));
        darkest = std::min(darkest, (p.r + p.g + p.b) / 3);
        brightest = std::max(brightest, (p.r + p.g + p.b) / 3);
    });
    EXPECT_GT(colors.size(), 80u);
    EXPECT_GT(brightest - darkest, 150);

    // The bottom of the picture is the court's wooden floor in front of the camera: warm, red
    // over green over blue, for most of the band whatever stands on it.
    const auto wood = [](Pixel p) { return p.r > 70 && p.r - p.g > 15 && p.g - p.b > 8; };
    const Pixel floor = picture.Median(0.0, 1.0, 0.92, 1.0);
    EXPECT_GT(picture.Share(0.0, 1.0, 0.92, 1.0, wood), 0.5)
        << "floor band, median " << floor.r << "," << floor.g << "," << floor.b;

    // The player at its start, seen from behind in the lower middle: its blue jersey.
    const auto jersey = [](Pixel p) { return p.b > 120 && p.b - p.r > 60 && p.b - p.g > 40; };
    EXPECT_GT(picture.Share(0.42, 0.58, 0.64, 0.74, jersey), 0.15) << "the player's jersey";
    EXPECT_LT(picture.Share(0.0, 0.2, 0.64, 0.74, jersey), 0.05) << "beside the player: the court";
}

// The save set to levels 1, 3 (in `normal` and, by the forced variant, in `dodge`), 6 and 12: five
// different courts (a regular level, the regular level at the tutorial slot, the dodge tutorial,
// the two bonus levels), and each screenshot leaves the save's bytes as they were.
TEST_F(ScreenshotTest, SavedLevelsShowTheirOwnCourtsAndTheSaveStays) {
    if (!HasXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ASSERT_EQ(ExitCode(std::system((GameEnvironment() + Game("--headless --frames 5") + " 2>/dev/null").c_str())), 0);
    MarkConsentAnswered(dir / "Save.s");
    const std::string fresh = ReadFile(dir / "Save.s");
    const std::string tag = "<i_level>1</i_level>";
    ASSERT_NE(fresh.find(tag), std::string::npos) << fresh;

    const struct {
        int level;
        const char* variant;
    } cases[] = {{1, "normal"}, {3, "normal"}, {3, "dodge"}, {6, "normal"}, {12, "normal"}};
    std::vector<Picture> pictures;
    for (const auto& c : cases) {
        std::string save = fresh;
        save.replace(save.find(tag), tag.size(), "<i_level>" + std::to_string(c.level) + "</i_level>");
        testfiles::WriteFile(dir / "Save.s", save);
        const fs::path shot = dir / ("level" + std::to_string(c.level) + c.variant + ".png");
        const std::string command = DrawingEnvironment() + XvfbRun() +
                                    Game("--screenshot '" + shot.string() +
                                         "' --frames 10 --window 180x320 --variant " + c.variant) +
                                    " >/dev/null 2>&1";
        ASSERT_EQ(ExitCode(std::system(command.c_str())), 0) << c.level << " " << c.variant;
        EXPECT_EQ(ReadFile(dir / "Save.s"), save) << "level " << c.level << " " << c.variant;
        pictures.emplace_back();
        ASSERT_TRUE(pictures.back().Load(shot));
    }
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        for (std::size_t b = a + 1; b < pictures.size(); ++b) {
            // The mean difference of the channels over the whole picture: two courts differ in
            // their floor, walls and stands, far beyond what another seed's crowd would change.
            double difference = 0;
            const int count = pictures[a].width() * pictures[a].height();
            for (int y = 0; y < pictures[a].height(); ++y) {
                for (int x = 0; x < pictures[a].width(); ++x) {
                    const Pixel p = pictures[a].At(x, y), q = pictures[b].At(x, y);
                    difference += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                }
            }
            difference /= 3.0 * count;
            EXPECT_GT(difference, 6.0) << "cases " << a << " and " << b << " look alike";
        }
    }
}

// The display settings beside the save: with none the game draws with its renderer's defaults, a
// file that asks for samples and filtering changes the picture, and a damaged one is said in one
// line naming it and drawn as with none.
TEST_F(ScreenshotTest, TheDisplaySettingsFileBesideTheSaveIsReadAndADamagedOneIsNamed) {
    if (!HasXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ASSERT_EQ(ExitCode(std::system((GameEnvironment() + Game("--headless --frames 5") + " 2>/dev/null").c_str())), 0);
    MarkConsentAnswered(dir / "Save.s");
    const fs::path settings = dir / "display.json";
    const auto shoot = [&](const char* name, std::string& log) {
        const fs::path shot = dir / (std::string(name) + ".png"), out = dir / (std::string(name) + ".log");
        const std::string command = DrawingEnvironment() + XvfbRun() +
                                    Game("--screenshot '" + shot.string() + "' --frames 10 --window 270x480") + " >'" +
                                    out.string() + "' 2>&1";
        EXPECT_EQ(ExitCode(std::system(command.c_str())), 0) << ReadFile(out);
        log = ReadFile(out);
        return ReadFile(shot);
    };
    std::string log;
    const std::string plain = shoot("none", log);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(log.find("display.json"), std::string::npos) << log;

    testfiles::WriteFile(settings, R"({"antialiasing": 8, "anisotropy": 16})");
    const std::string finest = shoot("finest", log);
    EXPECT_EQ(log.find("display.json"), std::string::npos) << log;
    EXPECT_NE(finest, plain) << "eight samples and 16x filtering drew the same picture as the defaults";

    testfiles::WriteFile(settings, R"({"antialiasing": 3})");
    const std::string damaged = shoot("damaged", log);
    const std::string line = settings.string() + ": /antialiasing: 3 is not one of 1, 2, 4 or 8";
    const std::size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(settings.string(), at + line.size()), std::string::npos) << "said once: " << log;
    EXPECT_EQ(damaged, plain) << "a damaged file is drawn with the defaults";
}

INSTANTIATE_TEST_SUITE_P(Runners, ScreenshotRunTest, ::testing::Values(Runner::Xvfb, Runner::NoDisplay),
                         [](const ::testing::TestParamInfo<Runner>& info) {
                             return info.param == Runner::Xvfb ? "UnderXvfb" : "WithoutADisplay";
                         });

TEST_F(ScreenshotTest, WithoutADisplayTheWindowedGameSaysSoAndSuggestsHeadless) {
    const fs::path log = dir / "stderr.txt";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + GameEnvironment() +
                                Game("--frames 5") + " 2>'" + log.string() + "' >/dev/null";
    EXPECT_EQ(ExitCode(std::system(command.c_str())), 1);
    const std::string text = ReadFile(log);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_NE(text.find("--headless"), std::string::npos) << text;
}

}  // namespace
