// Clip sampling, and clip sets read from JSON: the format, and bad files that log and load what
// they can.

#include <gtest/gtest.h>

#include "engine/anim/AnimationClipJson.h"
#include "engine/core/Log.h"

using namespace engine;

TEST(ClipTest, KeysInterpolateAndHoldAtTheEnds) {
    // Length 0 leaves it to Finish to derive the length from the content.
    AnimationClip clip("Test", 0, false);
    // The position keys are added last first, so the samples below come out right only if the keys
    // end up sorted by time.
    clip.Track("A")
        .Position(1.0f, {2, 0, 0})
        .Position(0.0f, {0, 0, 0})
        .RotationEuler(0, {0, 0, 0})
        .RotationEuler(1, {0, 90, 0});
    // 1.5 lies past the last key at 1.0, so this event alone decides the length.
    clip.AddEvent(1.5f, "Late").AddEvent(0.5f, "Early");
    clip.Finish();
    EXPECT_FLOAT_EQ(clip.length, 1.5f) << "extended to the last event";
    EXPECT_EQ(clip.events.front().functionName, "Early");
    const auto& keys = clip.tracks[0].position;
    // Between the keys x is twice the time, so 0.25 gives 0.5. Times -1 and 3 lie outside and hold
    // the end values 0 and 2. The fallback of 9 must not appear, because the track has keys.
    const struct { float time, x; } cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.5f}, {0.5f, 1}, {1, 2}, {3, 2}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(AnimationClip::Sample(keys, c.time, {9, 9, 9}).x, c.x) << c.time;
    const Quaternion half = AnimationClip::Sample(clip.tracks[0].rotation, 0.5f, kIdentity);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(half, Euler({0, 45, 0}))), 1.0f, 1e-5f);
    EXPECT_EQ(AnimationClip::Sample(clip.tracks[0].scale, 0.5f, {3, 3, 3}), Vector3(3, 3, 3))
        << "no keys: the fallback";
}

TEST(ClipTest, AClipSetReadsFromJson) {
    // The events stand in reverse order and the second has no "int"; the second clip leaves out
    // "length", "loop" and the track's "path" to exercise the defaults.
    const char* text = R"({ "clips": [
        { "name": "Walk", "length": 0.8, "loop": true,
          "tracks": [ { "path": "Torso/ArmL", "rotation": [[0, 30, 0, 0], [0.4, -30, 0, 0]],
                        "position": [[0, 0, 1, 0]] } ],
          "events": [ { "time": 0.6, "name": "Footstep", "int": 1 }, { "time": 0.2, "name": "Footstep" } ] },
        { "name": "Pose", "tracks": [ { "scale": [[1.5, 2, 2, 2]] } ] } ] })";
    const AnimationClipSet clips = ParseAnimationClips(text, "test");
    ASSERT_EQ(clips.size(), 2u);
    auto walk = FindClip(clips, "Walk");
    ASSERT_TRUE(walk);
    EXPECT_TRUE(walk->loop);
    EXPECT_FLOAT_EQ(walk->length, 0.8f);
    ASSERT_EQ(walk->tracks.size(), 1u);
    EXPECT_EQ(walk->tracks[0].path, "Torso/ArmL");
    // A rotation key is the time followed by Euler angles in degrees, so [0.4, -30, 0, 0] is -30
    // about x.
    EXPECT_NEAR(std::abs(glm::dot(walk->tracks[0].rotation[1].value, Euler({-30, 0, 0}))), 1.0f, 1e-6f);
    ASSERT_EQ(walk->events.size(), 2u);
    // Sorted by time on loading: the event at 0.2 comes first, and the "int" of 1 stays with the
    // one at 0.6.
    EXPECT_FLOAT_EQ(walk->events[0].time, 0.2f);
    EXPECT_EQ(walk->events[1].intParameter, 1);
    auto pose = FindClip(clips, "Pose");
    ASSERT_TRUE(pose);
    EXPECT_FALSE(pose->loop);
    // Taken from the only key, at 1.5.
    EXPECT_FLOAT_EQ(pose->length, 1.5f);
    EXPECT_EQ(pose->tracks[0].path, "") << "no path: the animated object itself";
    EXPECT_FALSE(FindClip(clips, "Run"));
}

// A fault costs only the clip that has it: where an "Ok" clip stands beside a bad one, one clip
// still loads. Of two clips with the same name one is kept.
TEST(ClipTest, BadFilesLogWhatIsWrongAndLoadTheGoodClips) {
    const struct {
        const char* text;
        size_t loaded;
        const char* logged;
    } cases[] = {
        {"not json", 0, "\"bad.json\" is not a clip set"},
        {R"({"animations": []})", 0, "is not a clip set"},
        {R"({"clips": [{"length": 1}, {"name": "Ok"}]})", 1, "clip #0 left out: no \"name\""},
        {R"({"clips": [{"name": "A", "tracks": [{"path": "X", "position": [[0, 1, 2]]}]}, {"name": "Ok"}]})",
         1, "clip \"A\" left out: track \"X\": position: a key is not [time, x, y, z]"},
        {R"({"clips": [{"name": "A", "tracks": [{"rotation": [[-1, 0, 0, 0]]}]}]})", 0,
         "a key has a negative time"},
        {R"({"clips": [{"name": "A", "events": [{"time": 0.1}]}, {"name": "Ok"}]})", 1,
         "an event has no \"name\""},
        {R"({"clips": [{"name": "A", "loop": "yes"}]})", 0, "\"loop\" is not true or false"},
        {R"({"clips": [{"name": "A"}, {"name": "A"}]})", 1, "clip \"A\" appears twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh capture for each case, so a message from an earlier one cannot satisfy the
        // checks.
        LogCapture log;
        const AnimationClipSet clips = ParseAnimationClips(c.text, "bad.json");
        EXPECT_EQ(clips.size(), c.loaded);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "bad.json"));
    }
}
