/*
 * Checks the lifetime of two global objects, the default pass context and the module callback
 * block, and what a pass context copies. The registered callbacks write to file-level globals, and
 * the test bodies read those after running the init or cleanup pass. Order matters: callbacks are
 * registered before the pass that runs them, and both tests on global objects end with a cleanup
 * pass so that what they made does not live on.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

namespace
{
// Plain globals carry the results out because the registered lambdas capture nothing.
bool gPassContextSeenAtOrderZero = false;
int gAfterStaticInitializeRuns = 0;
int gStaticInitRunsBeforeList3 = 0;
int gPassContextTestInitRuns = 0;
} // namespace

TEST(ShaderPassContextTests, DefaultContextLivesFromTheInitPassToTheCleanupPass)
{
    RegisterShaderInitCleanup();
    RegisterInitCleanupCallbacks([](void*) { gPassContextSeenAtOrderZero = GetDefaultPassContextPtr() != nullptr; },
                                 nullptr, 0, nullptr);
    // Registration alone makes no context; the pointer is set by the init pass that follows.
    EXPECT_EQ(GetDefaultPassContextPtr(), nullptr);
    ExecuteInitializeCallbacks();
    EXPECT_TRUE(gPassContextSeenAtOrderZero);

    ShaderPassContext& context = GetDefaultPassContext();
    EXPECT_TRUE(context.keywords.IsEmpty());
    EXPECT_TRUE(context.applyStencilState);
    EXPECT_EQ(context.properties.GetPropertyCount(), 0);

    // Enabling twice and disabling once leaves the keyword off.
    EnableGlobalShaderKeyword("FOG_LINEAR");
    EnableGlobalShaderKeyword("FOG_LINEAR");
    EnableGlobalShaderKeyword("MY_GLOBAL");
    DisableGlobalShaderKeyword("FOG_LINEAR");
    EXPECT_FALSE(context.keywords.IsEnabled(ShaderKeywordRegistry::GetOrCreate("FOG_LINEAR")));
    EXPECT_TRUE(context.keywords.IsEnabled(ShaderKeywordRegistry::GetOrCreate("MY_GLOBAL")));
    EXPECT_EQ(context.keywords.Count(), 1);

    ExecuteCleanupCallbacks();
    EXPECT_EQ(GetDefaultPassContextPtr(), nullptr);
}

TEST(ShaderPassContextTests, CopyTakesEverythingButTheStencilFlag)
{
    FastPropertyName::InitializeNameTable();
    ShaderPassContext source;
    source.flags = 5;
    source.keywords.Enable(3);
    source.applyStencilState = false;
    source.properties.SetFloat(FastPropertyName("_Global"), false, 2.0f);

    ShaderPassContext target;
    // Keyword 9 is set only in the target, so equality with the source proves that the copy
    // replaces the set; a merge would leave 3 and 9.
    target.keywords.Enable(9);
    target.CopyFrom(source);
    EXPECT_EQ(target.flags, 5u);
    EXPECT_EQ(target.keywords, source.keywords);
    EXPECT_TRUE(target.applyStencilState);
    EXPECT_EQ(target.properties.GetFloatAt(0), 2.0f);
    FastPropertyName::CleanupNameTable();
}

TEST(ModuleLifecycleCallbacksTests, EnsureInitializedRunsOncePerBlock)
{
    RegisterInitCleanupCallbacks([](void*) { ++gPassContextTestInitRuns; }, nullptr, 0, nullptr);
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    EXPECT_EQ(&ModuleLifecycleCallbacks::Get(), &callbacks);
    callbacks.afterStaticInitialize.Register(
        []
        {
            ++gAfterStaticInitializeRuns;
            // Snapshot of the init counter at the moment this callback runs: 1 means the init pass
            // came first, 0 would mean it had not run yet.
            gStaticInitRunsBeforeList3 = gPassContextTestInitRuns;
        });

    ModuleLifecycleCallbacks::EnsureInitialized();
    ModuleLifecycleCallbacks::EnsureInitialized();
    EXPECT_EQ(gAfterStaticInitializeRuns, 1);
    // The init pass ran first.
    EXPECT_EQ(gStaticInitRunsBeforeList3, 1);
    EXPECT_TRUE(callbacks.initialized);

    // The cleanup pass destroys the block; the next use starts a fresh one.
    ExecuteCleanupCallbacks();
    ModuleLifecycleCallbacks& fresh = ModuleLifecycleCallbacks::Get();
    EXPECT_FALSE(fresh.initialized);
    EXPECT_EQ(fresh.afterStaticInitialize.GetNumRegistered(), 0u);
    // Get made a new block above, so a second cleanup pass is needed to destroy it.
    ExecuteCleanupCallbacks();
}
