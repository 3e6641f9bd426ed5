/*
 * Checks the two halves of a level change: UnloadPreviousLevel, which destroys the game objects
 * not marked as kept, and ResetAfterLevelLoad, which runs a callback and a set of installed hooks
 * in a fixed order. Callbacks and hooks append step names to one file-wide list, which the tests
 * compare with the expected sequence. That list and the installed hooks outlive a single test, so
 * the fixture clears the list before each test and puts empty hooks back after it.
 */
#include <gtest/gtest.h>

#include <regex>

#include "PlayerObjectFixture.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Player/Levels/LevelTransition.h"

namespace
{

std::vector<std::string> gLevelSteps;

void RecordPreviousLevelUnloaded()
{
    gLevelSteps.push_back("unloaded");
}

void RecordAfterLevelLoad()
{
    gLevelSteps.push_back("after level load");
}

class LevelTransitionTest : public PlayerObjectTest
{
protected:
    void SetUp() override
    {
        gLevelSteps.clear();
        PlayerObjectTest::SetUp();
    }
    void TearDown() override
    {
        // An empty set of hooks replaces whatever the test installed, so no lambda of one test
        // runs in another.
        SetLevelTransitionHooks(LevelTransitionHooks{});
        PlayerObjectTest::TearDown();
    }
};

// The whole text has to match, trailing newline included: "UnloadTime: 0.123456 ms\n" passes,
// while "UnloadTime: 1.5 ms\n" fails for having one decimal instead of six.
bool IsUnloadTimeLine(const std::string& text)
{
    return std::regex_match(text, std::regex("UnloadTime: [0-9]+\\.[0-9]{6} ms\n"));
}

TEST_F(LevelTransitionTest, KeptObjectsSurviveAndTheRestGoes)
{
    Deroz::GameObject* player = MakeGameObject("Player", {33});
    Deroz::GameObject* sword = MakeBare("Sword");
    TransformOf(*sword).SetParent(&TransformOf(*player), 0);
    Material* material = Create<Material>(21);
    // The scene load marks what survives and what it references.
    player->SetHideFlags(kHideFlagKeptAcrossLevelLoad);
    // The child carries the mark as well as its parent, so this case does not show what happens to
    // an unmarked child of a kept root.
    sword->SetHideFlags(kHideFlagKeptAcrossLevelLoad);

    Deroz::GameObject* level = MakeGameObject("Level", {50});
    Deroz::GameObject* child = MakeGameObject("Child", {33});
    Deroz::GameObject* grandChild = MakeBare("GrandChild");
    TransformOf(*child).SetParent(&TransformOf(*level), 0);
    TransformOf(*grandChild).SetParent(&TransformOf(*child), 0);
    Deroz::GameObject* loose = MakeBare("Loose");
    // The IDs are taken before the unload, because the pointers cannot be used once their objects
    // are gone. The last one belongs to a component, so the check covers components going with
    // their game object.
    const std::vector<int32_t> doomed = {level->GetInstanceID(), child->GetInstanceID(), grandChild->GetInstanceID(),
                                         loose->GetInstanceID(), level->GetComponentAtIndex(1).GetInstanceID()};

    dynamic_array<int32_t> collected(MemoryLabel::TempAlloc);
    CollectLevelGameObjects(collected);
    // Six game objects exist. Player and Sword are marked, which leaves Level, Child, GrandChild
    // and Loose.
    EXPECT_EQ(collected.size(), 4u);

    EngineCallbackRegistry::Get().didUnloadPreviousLevel.Register(&RecordPreviousLevelUnloaded);
    LogCapture capture;
    UnloadPreviousLevel();
    // Unregistered ahead of the checks: a failing ASSERT returns from the test and would otherwise
    // leave the callback in the registry.
    EngineCallbackRegistry::Get().didUnloadPreviousLevel.Unregister(&RecordPreviousLevelUnloaded);

    for (const int32_t instanceID : doomed)
        EXPECT_EQ(Object::IDToPointer(instanceID), nullptr) << instanceID;
    EXPECT_EQ(Object::IDToPointer(player->GetInstanceID()), player);
    EXPECT_EQ(Object::IDToPointer(sword->GetInstanceID()), sword);
    EXPECT_EQ(TransformOf(*sword).GetParent(), &TransformOf(*player));
    // The material was given no mark, yet it stays: it is not a game object of the level.
    EXPECT_EQ(Object::IDToPointer(material->GetInstanceID()), material);
    // Children went with their roots and were not destroyed twice: the only line is the time.
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_TRUE(IsUnloadTimeLine(capture.Entries()[0].text)) << capture.Entries()[0].text;
    EXPECT_EQ(gLevelSteps, (std::vector<std::string>{"unloaded"}));
}

TEST_F(LevelTransitionTest, EmptyLevelStillPrintsItsTime)
{
    LogCapture capture;
    UnloadPreviousLevel();
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_TRUE(IsUnloadTimeLine(capture.Entries()[0].text)) << capture.Entries()[0].text;
}

TEST_F(LevelTransitionTest, ResetRunsItsStepsInOrder)
{
    LevelTransitionHooks hooks{};
    hooks.releaseUnusedTemporaryRenderTextures = [] { gLevelSteps.push_back("render textures"); };
    hooks.invalidateGraphicsState = [] { gLevelSteps.push_back("graphics state"); };
    hooks.collectManagedGarbage = [] { gLevelSteps.push_back("managed collection"); };
    hooks.updateAllRenderers = [] { gLevelSteps.push_back("renderers"); };
    // Both arguments go into the text, so the expected "quality -1" also proves that the level was
    // -1 and force was false.
    hooks.applyQualitySettings = [](const int level, const bool force)
    { gLevelSteps.push_back("quality " + std::to_string(level) + (force ? " forced" : "")); };
    SetLevelTransitionHooks(hooks);
    EngineCallbackRegistry::Get().afterLevelLoad.Register(&RecordAfterLevelLoad);

    LogCapture capture;
    // The same text is logged before and after the reset. Were the second call suppressed, the
    // capture would hold one entry instead of two.
    LogMessageOnce("once per level", kLogModeError, 0);
    ResetAfterLevelLoad();
    LogMessageOnce("once per level", kLogModeError, 0);
    EngineCallbackRegistry::Get().afterLevelLoad.Unregister(&RecordAfterLevelLoad);

    EXPECT_EQ(gLevelSteps, (std::vector<std::string>{"after level load", "render textures", "graphics state",
                                                     "managed collection", "renderers", "quality -1"}));
    // The once-logged registry was cleared in between.
    EXPECT_EQ(capture.Entries().size(), 2u);

    // Without hooks every step is skipped.
    SetLevelTransitionHooks(LevelTransitionHooks{});
    gLevelSteps.clear();
    ResetAfterLevelLoad();
    EXPECT_TRUE(gLevelSteps.empty());
}

} // namespace
