// The save file's exact format, values read back bit for bit, and the customize list operations.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "game/save/SaveContainer.h"
#include "tests/support/Files.h"

namespace {

using testfiles::ReadFile;

// Pins down how SaveContainer turns into XML and back. One fixed state is compared with stored
// files as text, and the other format tests write a container with ToXml, read it with FromXml and
// compare the values, or feed FromXml hand-written documents. FromXml has three outcomes that the
// tests keep apart: a container, an empty result for a foreign root element, and a SaveError for
// damaged text or values. The last tests work on the customize lists in memory, without any XML.
// The folder is built from the source directory, so the working directory does not matter.
const std::filesystem::path kFiles = std::filesystem::path(DD_SOURCE_DIR) / "tests/game/save/files";

// The state written in files/golden_Save.s.
SaveContainer GoldenState() {
    SaveContainer sc;
    sc.s_Version = "1.4.2";
    sc.gdpr_accepted = false;
    sc.isFirstLaunch = false;
    sc.settings.b_vibrationsOn = false;
    sc.progression.i_Coins = 12345;
    sc.progression.i_level = 37;
    sc.progression.i_key = 2;
    sc.progression.b_keyGetOnlevel = true;
    sc.progression.b_hasGotFirstGift = true;
    sc.progression.currentLeague = 3;
    sc.progression.currentLeagePoints = -40;
    sc.progression.inGameTime = 123.456f;
    // The constructor draws this number at random, so it must be fixed here or the document would
    // differ from run to run.
    sc.ab_testing_class.f_ab_testing_value = 0.1f;
    sc.customize.newHoopJauge = 1e-5f;
    sc.customize.currentHoop = 1;
    sc.customize.currentSkin = 9;
    sc.customize.hoopsUnlocked = {{0, true}, {1, false}};
    // The ids are deliberately not ascending: the order of the entries is part of the comparison.
    sc.customize.skinUnlockedList = {{9, true}, {0, true}};
    return sc;
}

}  // namespace

TEST(SaveContainerFormat, WritesTheGoldenDocumentExactly) {
    // Compared as one string, so a change in element order, white space or number spelling fails
    // here even if the values still load.
    EXPECT_EQ(GoldenState().ToXml(), ReadFile(kFiles / "golden_Save.s"));
}

TEST(SaveContainerFormat, OwnFileAndSerializerFileLoadTheSame) {
    // serializer_Save.s is the golden state as the original XML serializer lays it out: byte-order
    // mark, CRLF line ends, no final line end, and an element this version does not know.
    const auto ours = SaveContainer::FromXml(ReadFile(kFiles / "golden_Save.s"));
    const auto theirs = SaveContainer::FromXml(ReadFile(kFiles / "serializer_Save.s"));
    ASSERT_TRUE(ours && theirs);
    // Writing both again compares every written element without listing the fields, and shows that
    // the unknown element is dropped.
    EXPECT_EQ(ours->ToXml(), GoldenState().ToXml());
    EXPECT_EQ(theirs->ToXml(), GoldenState().ToXml());
}

TEST(SaveContainerFormat, FloatsReadBackBitForBit) {
    // Edges of the float range and of its precision: 0.99999994 is the last value below 1, and
    // 16777217 (2^24 + 1) has no float of its own and is stored as 16777216.
    const float cases[] = {0.0f,           -0.0f,         0.1f,
                           1.0f / 3.0f,    0.99999994f,   1.0f,
                           16777217.0f,    3.4028235e38f, 1e-45f /* smallest subnormal */,
                           1.1754944e-38f, 123456.79f,    -2.5e-7f};
    for (const float value : cases) {
        SaveContainer sc;
        sc.progression.inGameTime = value;
        const auto back = SaveContainer::FromXml(sc.ToXml());
        ASSERT_TRUE(back);
        // Compares bits because -0.0f == 0.0f is true, so a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back->progression.inGameTime), std::bit_cast<std::uint32_t>(value))
            << value;
    }
    // The special values use the serializer's spellings.
    SaveContainer sc;
    sc.progression.inGameTime = std::numeric_limits<float>::infinity();
    // NaN is unequal even to itself, so the value read back is tested with isnan instead of being
    // compared.
    sc.customize.newHoopJauge = std::numeric_limits<float>::quiet_NaN();
    const std::string xml = sc.ToXml();
    EXPECT_NE(xml.find("<inGameTime>INF</inGameTime>"), std::string::npos);
    EXPECT_NE(xml.find("<newHoopJauge>NaN</newHoopJauge>"), std::string::npos);
    const auto back = SaveContainer::FromXml(xml);
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::isinf(back->progression.inGameTime));
    EXPECT_TRUE(std::isnan(back->customize.newHoopJauge));
}

TEST(SaveContainerFormat, FloatsIgnoreTheSystemLocale) {
    // A locale with a decimal comma must change neither the written nor the read form.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the next setlocale call may overwrite the string behind the returned
    // pointer.
    const std::string saved = previous ? previous : "C";
    // setlocale returns null and changes nothing when a locale is not installed, so French is
    // tried only if German is missing.
    const bool haveComma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    SaveContainer sc;
    sc.progression.inGameTime = 2.5f;
    const std::string xml = sc.ToXml();
    const auto back = SaveContainer::FromXml(xml);
    // Restored before the checks: a failing ASSERT_TRUE returns at once and would leave the locale
    // changed for later tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_NE(xml.find("<inGameTime>2.5</inGameTime>"), std::string::npos);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->progression.inGameTime, 2.5f);
    if (!haveComma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked under the C locale only";
}

TEST(SaveContainerFormat, UnsetValuesWriteNoElementAndEmptyListsStayEmpty) {
    SaveContainer sc;  // constructed only: no version, no lists, no older arrays
    const std::string xml = sc.ToXml();
    EXPECT_EQ(xml.find("s_Version"), std::string::npos);
    // The older arrays hoopUnlocked and skinsUnlocked differ from the lists hoopsUnlocked and
    // skinUnlockedList by little more than an s; neither search can match a list's element. An
    // unset array leaves no element, while an empty list still writes one.
    EXPECT_EQ(xml.find("hoopUnlocked>"), std::string::npos);
    EXPECT_EQ(xml.find("skinsUnlocked"), std::string::npos);
    EXPECT_NE(xml.find("<hoopsUnlocked />"), std::string::npos);
    EXPECT_NE(xml.find("<skinUnlockedList />"), std::string::npos);
    const auto back = SaveContainer::FromXml(xml);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->s_Version);
    EXPECT_TRUE(back->customize.hoopsUnlocked.empty());

    sc.s_Version = "";  // set but empty is not the same as never set
    const auto empty = SaveContainer::FromXml(sc.ToXml());
    ASSERT_TRUE(empty && empty->s_Version);
    EXPECT_EQ(*empty->s_Version, "");
}

// The version is text the game does not interpret: whatever it holds, white space only, a line end
// of another system, reads back as it was written.
TEST(SaveContainerFormat, TheVersionReadsBackAsWritten) {
    // XML line-end handling turns a raw CR or CRLF into one LF, so "a\r\nb" survives only if the
    // writer escapes the CR. Text of white space alone is easily dropped as layout.
    for (const std::string version : {"  ", "\t", "1.0\r", "1.0\r\n", "a\r\nb", " 1.2 ", "\n2.0\n"}) {
        SaveContainer sc;
        sc.s_Version = version;
        const auto back = SaveContainer::FromXml(sc.ToXml());
        ASSERT_TRUE(back && back->s_Version);
        // PrintToString shows control characters as escapes, which keeps a failure message
        // readable.
        EXPECT_EQ(*back->s_Version, version) << testing::PrintToString(version);
    }
}

TEST(SaveContainerFormat, MissingElementsKeepTheConstructorDefaults) {
    // A file without ab_testing_class gets a freshly drawn number, like the constructor's.
    SaveContainer::AbTesting::SeedRandom(77);
    // The first number drawn after seed 77. Seeding again rewinds the generator, so the load must
    // arrive at the same first draw; an extra draw before it would give another value.
    const float expected = SaveContainer::AbTesting().f_ab_testing_value;
    SaveContainer::AbTesting::SeedRandom(77);
    const auto sc = SaveContainer::FromXml(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<SaveContainer><progression><i_Coins>5</i_Coins></progression><futureField>x</futureField></SaveContainer>");
    ASSERT_TRUE(sc);
    EXPECT_EQ(sc->ab_testing_class.f_ab_testing_value, expected);
    EXPECT_GE(expected, 0.0f);
    EXPECT_LE(expected, 1.0f);
    EXPECT_EQ(sc->progression.i_Coins, 5);
    // The progression element is present but lacks i_level, so defaults are kept per field and not
    // only for whole missing groups.
    EXPECT_EQ(sc->progression.i_level, 1);
    EXPECT_TRUE(sc->settings.b_soundsOn);
    EXPECT_TRUE(sc->settings.b_vibrationsOn);
    EXPECT_TRUE(sc->gdpr_accepted);
    EXPECT_TRUE(sc->listenToGdprEvent);
    EXPECT_TRUE(sc->isFirstLaunch);
    EXPECT_FALSE(sc->s_Version);
}

TEST(SaveContainerFormat, BadDocumentsAreErrorsThatNameTheFile) {
    // Each text is paired with what the message must mention: the syntax problem, or the element
    // whose value is bad. 12x has a trailing character, 99999999999 exceeds the 32-bit limit of
    // 2147483647, and 1,5 uses a decimal comma.
    const std::pair<const char*, const char*> cases[] = {
        {"<SaveContainer><progression><i_level>3</i_lev", "not well-formed"},
        {"", "not well-formed"},
        {"<SaveContainer><isFirstLaunch>yes</isFirstLaunch></SaveContainer>", "isFirstLaunch"},
        {"<SaveContainer><progression><i_Coins>12x</i_Coins></progression></SaveContainer>", "i_Coins"},
        {"<SaveContainer><progression><i_Coins>99999999999</i_Coins></progression></SaveContainer>", "i_Coins"},
        {"<SaveContainer><progression><inGameTime>1,5</inGameTime></progression></SaveContainer>", "inGameTime"},
    };
    for (const auto& [text, mention] : cases) {
        try {
            SaveContainer::FromXml(text, "D/Save.s");
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const SaveError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("D/Save.s"), std::string::npos) << message;
            EXPECT_NE(message.find(mention), std::string::npos) << message;
        }
    }
    // Another root: no container, not an error of the XML itself.
    EXPECT_FALSE(SaveContainer::FromXml("<?xml version=\"1.0\"?><Settings/>"));
}

TEST(SaveContainerFormat, LenientValueSpellingsOfTheSerializerAreRead) {
    // Accepted here are white space around a value, 0 and 1 for booleans, a leading plus sign and
    // a fraction without a leading digit.
    const auto sc = SaveContainer::FromXml(
        "<SaveContainer><isFirstLaunch> 0 </isFirstLaunch><gdpr_accepted>1</gdpr_accepted>"
        "<progression><i_Coins> +42 </i_Coins><inGameTime>.5</inGameTime></progression></SaveContainer>");
    ASSERT_TRUE(sc);
    EXPECT_FALSE(sc->isFirstLaunch);
    EXPECT_TRUE(sc->gdpr_accepted);
    EXPECT_EQ(sc->progression.i_Coins, 42);
    EXPECT_EQ(sc->progression.inGameTime, 0.5f);
}

TEST(SaveContainerCustomize, SkinOperationsWorkByIdWhateverThePosition) {
    SaveContainer::Customize c;
    // No id equals its position, so a lookup by index would be caught: id 0 is unlocked, but index
    // 0 holds the locked skin 3.
    c.skinUnlockedList = {{3, false}, {0, true}, {7, true}};
    EXPECT_TRUE(c.CheckSkinIsUnlocked(0));
    EXPECT_TRUE(c.CheckSkinIsUnlocked(7));
    EXPECT_FALSE(c.CheckSkinIsUnlocked(3));
    EXPECT_FALSE(c.CheckSkinIsUnlocked(5));  // no entry

    c.UnlockSkin(5, true);  // absent: appended, and worn
    EXPECT_EQ(c.skinUnlockedList.back(), SaveContainer::Customize::SkinUnlocked(5, true));
    EXPECT_EQ(c.currentSkin, 5);
    c.UnlockSkin(3, true);  // present but locked: flipped in place, and worn
    // Three entries at the start plus the appended skin 5; unlocking skin 3 must not add a second
    // entry for it.
    EXPECT_EQ(c.skinUnlockedList.size(), 4u);
    EXPECT_EQ(c.skinUnlockedList[0], SaveContainer::Customize::SkinUnlocked(3, true));
    EXPECT_EQ(c.currentSkin, 3);

    // Unlike UnlockSkin, EditSkin never adds an entry.
    c.EditSkin(42, true);  // no entry: nothing happens
    EXPECT_FALSE(c.ContainsSkin(42));
}

TEST(SaveContainerCustomize, EditHoopChangesOnlyTheFirstEntryWithTheId) {
    SaveContainer::Customize c;
    // With two entries for id 2, the edit stops at the first match and the second stays locked.
    c.hoopsUnlocked = {{2, false}, {2, false}};
    c.EditHoop(2, true);
    EXPECT_TRUE(c.hoopsUnlocked[0].isUnlocked);
    EXPECT_FALSE(c.hoopsUnlocked[1].isUnlocked);
    EXPECT_TRUE(c.ContainsHoop(2));
    EXPECT_FALSE(c.ContainsHoop(0));
}
