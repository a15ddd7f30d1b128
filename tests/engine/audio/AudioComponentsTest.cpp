// AudioSource from data: its clip shared by path, volume and pitch through their clamping
// setters, and written back as given.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/DataSession.h"
#include "tests/support/JsonSubset.h"

using namespace engine;

namespace {

// Builds a parent and child from JSON, checks the live components, then writes the tree back and
// compares it with the input.
TEST(AudioComponents, SourceFieldsFromDataAndBack) {
    testsupport::DataSession data(RegisterAudioComponents, DD_SOURCE_DIR "/data");
    const Json node = Json::parse(R"({"name": "Speaker", "components": {
        "AudioSource": {"clip": "sounds/Coin3D.wav", "loop": true, "volume": 0.5, "pitch": 1.25}},
      "children": [{"name": "Echo", "components": {"AudioSource": {"clip": "sounds/Coin3D.wav", "pitch": 9}}}]})");
    GameObject& speaker = data.Build(node);
    const AudioSource& source = *speaker.GetComponent<AudioSource>();
    // ASSERT stops the test here, because the next line dereferences the clip.
    ASSERT_TRUE(source.clip);
    EXPECT_EQ(source.clip->name(), "Coin3D");
    EXPECT_TRUE(source.loop);
    EXPECT_FLOAT_EQ(source.volume(), 0.5f);
    EXPECT_FLOAT_EQ(source.pitch(), 1.25f);
    const AudioSource& echo = *speaker.transform().Find("Echo")->gameObject().GetComponent<AudioSource>();
    // Compares the pointers, not the contents: both nodes name the same path and must share one
    // clip object.
    EXPECT_EQ(echo.clip, source.clip) << "one clip per path";
    EXPECT_FLOAT_EQ(echo.pitch(), 2.0f) << "the setter's clamp applies to data too";
    // The written data holds the clamped pitch, so the child's 9 is expected back as 2 while the
    // other given fields stay as they were.
    Json expected = node;
    expected["children"][0]["components"]["AudioSource"]["pitch"] = 2;
    EXPECT_TRUE(testsupport::JsonContains(expected, data.Write(speaker)));
}

}  // namespace
