// The scene-free rules of a carve: whole-object destruction, the fragmenter's settings, the half mark.
#include <gtest/gtest.h>

#include "game/voxel/destruction/CarveRules.h"

namespace {

using game::DestructionMode;

TEST(CarveRules, WholeObjectDestruction) {
    struct Case {
        DestructionMode mode;
        int solid, shapeCells, sphereMin;
        bool whole;
    };
    const Case cases[] = {
        // Remove: as many shape positions as solid cells, empty positions included.
        {DestructionMode::Remove, 10, 10, 5, true},
        {DestructionMode::Remove, 10, 9, 5, false},
        {DestructionMode::Remove, 0, 0, 5, true},
        // Sphere fragments: a small object (at most the minimum radius in cells) hit by a larger shape.
        {DestructionMode::SphereBasedFragments, 5, 6, 5, true},
        {DestructionMode::SphereBasedFragments, 5, 5, 5, false},
        {DestructionMode::SphereBasedFragments, 6, 100, 5, false},
        {DestructionMode::SingleFragment, 1, 100, 5, false},
        {DestructionMode::VoxelFragment, 1, 100, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::DestroysWholeObject(c.mode, c.solid, c.shapeCells, c.sphereMin), c.whole)
            << int(c.mode) << " " << c.solid << " " << c.shapeCells;
}

TEST(CarveRules, FragmenterSettingsFallBackToTheDefaults) {
    game::DynSettings settings;
    settings.defaultSphereSettings = {3, 4, 0.25f};
    settings.defaultVoxelSettings = {0.75f};
    const game::FragmenterSettings none{};
    const game::FragmenterSettings sphere = game::SphereFragmenterData{7, 8, 1.0f};
    const game::FragmenterSettings perCell = game::VoxelFragmenterData{0.1f};

    auto s = std::get<game::SphereFragmenterData>(
        game::ChooseFragmenterSettings(DestructionMode::SphereBasedFragments, perCell, settings));
    EXPECT_EQ(s.minSphereRadius, 3);
    s = std::get<game::SphereFragmenterData>(
        game::ChooseFragmenterSettings(DestructionMode::SphereBasedFragments, sphere, settings));
    EXPECT_EQ(s.minSphereRadius, 7);
    EXPECT_FLOAT_EQ(std::get<game::VoxelFragmenterData>(
                        game::ChooseFragmenterSettings(DestructionMode::VoxelFragment, none, settings))
                        .cover,
                    0.75f);
    EXPECT_TRUE(std::holds_alternative<game::SphereFragmenterData>(
        game::ChooseFragmenterSettings(DestructionMode::SingleFragment, sphere, settings)));
    EXPECT_EQ(game::SphereMinimum(sphere, settings), 7);
    EXPECT_EQ(game::SphereMinimum(none, settings), 3);
}

TEST(CarveRules, HalfOfTheSolidCellsTruncated) {
    EXPECT_EQ(game::MiniActiveCount(101), 50);
    EXPECT_EQ(game::MiniActiveCount(100), 50);
    EXPECT_EQ(game::MiniActiveCount(1), 0);
}

}  // namespace
