/*
 * Checks that a layer's name is turned into its index through the tag manager in the global
 * context, and into -1 when there is no manager or no match.
 */
#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/Math/LayerMask.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
// LayerMask.NameToLayer over the engine's tag manager.
class LayerMaskBindingsTest : public EngineScriptingTest
{
protected:
    void TearDown() override
    {
        // The context would otherwise keep pointing at the manager this test installed, so it is
        // cleared before the base class tears down.
        SetManagerInContext(kTagManager, nullptr);
        EngineScriptingTest::TearDown();
    }

    void RegisterTestClasses() override
    {
        EngineScriptingTest::RegisterTestClasses();
        RegisterClassCallbacks(TagManager::kClassID, &TagManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    // Null stays a null managed string instead of becoming an empty one, so the two are separate
    // cases.
    static int32_t NameToLayer(const char* name)
    {
        return DerozEngine::LayerMask::NameToLayer(name != nullptr ? System::String::NewUtf8(name) : nullptr);
    }
};

TEST_F(LayerMaskBindingsTest, NameToLayerAnswersTheLayersIndexOrMinusOne)
{
    EXPECT_EQ(NameToLayer("Water"), -1) << "no tag manager loaded";

    TagManager* const tags = Create<TagManager>(TagManager::kClassID);
    tags->Reset();
    tags->RegisterLayer(8, "Ground");
    tags->RegisterLayer(31, "Last");
    SetManagerInContext(kTagManager, tags);
    struct Case
    {
        const char* name;
        int32_t layer;
    };
    // Default and Water are present without being registered here, while 8 and 31 come from the
    // calls above. Names match exactly: other case or a trailing space gives -1.
    const Case cases[] = {
        {"Default", 0}, {"Water", 4},    {"Ground", 8}, {"Last", 31},
        {"ground", -1}, {"Ground ", -1}, {"", -1},      {nullptr, -1},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(NameToLayer(entry.name), entry.layer) << (entry.name != nullptr ? entry.name : "null");
}
} // namespace
