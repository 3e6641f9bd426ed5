/*
 * Exercises how a shader program picks, creates, caches and drops its keyword variants. A lookup
 * scores the variants against the requested keywords, makes the winner's GPU program on first use
 * and stores the answer in a cache; variants whose programs fail go on a list that later lookups
 * skip. The tests watch this through the call counts of a test device and through the returned
 * pointer, status and chosen keywords. Releasing the program also destroys the variants that were
 * added to it.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"

namespace
{
// Keeps the order of the names, since the tests compare the index of the winner and ties are
// settled by position.
dynamic_array<ShaderKeywordSet> VariantSets(std::initializer_list<const char*> names)
{
    dynamic_array<ShaderKeywordSet> sets;
    for (const char* name : names)
        sets.push_back(TestKeywords(name));
    return sets;
}
} // namespace

// A variant gains 1 for each keyword it shares with the request and loses 16 for each one the
// request lacks. Requested keywords that the variant does not have cost nothing, which is why the
// empty variant scores 0 for any request.
TEST(ShaderProgramVariantTests, BestVariantScoresMatchesAgainstSixteenPerExtraKeyword)
{
    ShaderKeywordRegistry::Initialize();
    struct Case
    {
        std::initializer_list<const char*> variants;
        const char* requested;
        int expected;
    };
    const Case cases[] = {
        {{"", "FOG_LINEAR"}, "FOG_LINEAR POINT", 1},      // scores 0 and 1
        {{"POINT", "POINT SHADOWS_SCREEN"}, "POINT", 0},  // 1 and -15
        {{"POINT", "POINT SHADOWS_SCREEN"}, "", 0},       // -16 and -32
        {{"FOG_LINEAR", "POINT"}, "FOG_LINEAR POINT", 0}, // a tie keeps the earlier
        {{"SHADOWS_DEPTH", "POINT"}, "SPOT", 0},          // -16 each: earlier
        {{}, "POINT", -1},                                // no variants
    };
    for (const Case& c : cases)
    {
        const dynamic_array<ShaderKeywordSet> sets = VariantSets(c.variants);
        EXPECT_EQ(ShaderLab::Program::FindBestVariant(TestKeywords(c.requested), sets, nullptr), c.expected)
            << c.requested;
    }

    // A listed unsupported best falls to the next best.
    const dynamic_array<ShaderKeywordSet> sets = VariantSets({"", "FOG_LINEAR"});
    const dynamic_array<ShaderKeywordSet> unsupported = VariantSets({"FOG_LINEAR"});
    // FOG_LINEAR would win with 1 against 0, but it is on the list, so index 0 is the answer.
    EXPECT_EQ(ShaderLab::Program::FindBestVariant(TestKeywords("FOG_LINEAR POINT"), sets, &unsupported), 0);
}

TEST(ShaderProgramVariantTests, HashUsesTheLowWordAndCacheStartsWithThirtyTwoBuckets)
{
    ShaderKeywordSet set;
    set.words[0] = 1;
    // The steps run in 64 bits and narrow to size_t only at the end. For word 1 the second step
    // gives 0xB9B4A0F1, and 33 times that no longer fits in 32 bits.
    uint64_t h = 1ull * 4097u + 0x7ED55D16u;
    h = h ^ (h >> 19) ^ 0xC761C23Cu;
    h = h * 33u + 0x165667B1u;
    EXPECT_EQ(KeywordSetHash()(set), size_t(h));
    ShaderKeywordSet high = set;
    // Sets that differ only above the first word collide, so the cache must compare whole sets;
    // the size of 2 below shows that it does.
    high.words[1] = 5;
    EXPECT_EQ(KeywordSetHash()(high), KeywordSetHash()(set));

    ShaderLab::VariantCache cache;
    EXPECT_EQ(cache.BucketCount(), 32u);
    cache.Insert(set, nullptr);
    cache.Insert(high, nullptr);
    EXPECT_EQ(cache.Size(), 2u);
    // A non-null marker that is never dereferenced. Reading null afterwards proves that Find wrote
    // the stored value, and that a hit on a null entry still counts as a hit.
    ShaderLab::SubProgram* found = reinterpret_cast<ShaderLab::SubProgram*>(1);
    EXPECT_TRUE(cache.Find(high, found));
    EXPECT_EQ(found, nullptr);
    // Adds 38 sets to the 2 already there. 40 entries are more than half of 64 buckets, so the
    // table has to grow from 32 through 64 to 128.
    for (uint64_t i = 2; i < 40; ++i)
    {
        ShaderKeywordSet more;
        more.words[0] = i;
        cache.Insert(more, nullptr);
    }
    EXPECT_EQ(cache.BucketCount(), 128u); // doubled before the load passed one half
    cache.Clear();
    EXPECT_FALSE(cache.Find(set, found));
    EXPECT_EQ(cache.BucketCount(), 32u);
}

TEST(ShaderProgramVariantTests, FindSubProgramCreatesOnFirstUseCachesAndReportsTheChosenKeywords)
{
    ShaderDeviceScope scope;
    ShaderLab::Program* const program = NewWithLabel<ShaderLab::Program>(MemoryLabel::Shader, 2, kShaderVertex);
    ShaderLab::SubProgram* const plain = NewTestSubProgram("");
    ShaderLab::SubProgram* const fog = NewTestSubProgram("FOG_LINEAR", "fog code");
    program->AddSubProgram(plain);
    program->AddSubProgram(fog);
    EXPECT_TRUE(program->HasSubPrograms());

    ShaderKeywordSet chosen;
    int status = -1;
    EXPECT_EQ(program->FindSubProgram(TestKeywords("FOG_LINEAR POINT"), chosen, status), fog);
    EXPECT_EQ(status, 0);
    // The chosen set is the variant's own, not the request: POINT is dropped because no variant
    // has it.
    EXPECT_EQ(chosen, TestKeywords("FOG_LINEAR"));
    ASSERT_NE(fog->GetGpuProgram(), nullptr);
    EXPECT_EQ(fog->GetCode().size(), 0u); // freed once the program exists
    EXPECT_EQ(fog->GetChannelBindings().inputSlotMask, 1u);
    EXPECT_EQ(scope.device.createdPrograms, 1);
    EXPECT_EQ(scope.device.CountCalls("SetGpuProgramName"), 1);

    // The second lookup is a cache hit: no new program, same answer.
    EXPECT_EQ(program->FindSubProgram(TestKeywords("FOG_LINEAR POINT"), chosen, status), fog);
    EXPECT_EQ(scope.device.createdPrograms, 1);
    EXPECT_EQ(program->GetCache().Size(), 1u);

    program->Release();
    EXPECT_EQ(scope.device.CountCalls("DestroySubProgram"), 2);
    // Only the fog variant was ever picked, so just one of the two variants had a GPU program to
    // destroy.
    EXPECT_EQ(scope.device.CountCalls("DestroyGpuProgram"), 1);
}

TEST(ShaderProgramVariantTests, UnsupportedVariantsFallToTheNextBestAndAllUnsupportedCachesNull)
{
    ShaderDeviceScope scope;
    ShaderLab::Program* const program = NewWithLabel<ShaderLab::Program>(MemoryLabel::Shader, 2, kShaderFragment);
    ShaderLab::SubProgram* const plain = NewTestSubProgram("", "unsupported plain");
    ShaderLab::SubProgram* const fog = NewTestSubProgram("FOG_LINEAR", "unsupported fog");
    program->AddSubProgram(plain);
    program->AddSubProgram(fog);

    const ShaderKeywordSet requested = TestKeywords("FOG_LINEAR POINT");
    ShaderKeywordSet chosen;
    int status = 0;
    // The best variant does not run: status 2, both sets listed, nothing cached.
    EXPECT_EQ(program->FindSubProgram(requested, chosen, status), fog);
    // The pointer alone does not tell success: the variant that failed is returned along with this
    // status.
    EXPECT_EQ(status, ShaderLab::Program::kStatusUnsupported);
    EXPECT_EQ(program->GetUnsupportedKeywordSets().size(), 2u);
    EXPECT_EQ(program->GetCache().Size(), 0u);

    // The retry scores again and falls to the next best, which fails too.
    EXPECT_EQ(program->FindSubProgram(TestKeywords("POINT"), chosen, status), plain);
    EXPECT_EQ(status, ShaderLab::Program::kStatusUnsupported);

    // Every variant unsupported: null, and the null is cached.
    EXPECT_EQ(program->FindSubProgram(requested, chosen, status), nullptr);
    // A null answer comes with status 0, so callers have to test the pointer as well as the
    // status.
    EXPECT_EQ(status, 0);
    ShaderLab::SubProgram* cached = plain;
    EXPECT_TRUE(program->GetCache().Find(requested, cached));
    EXPECT_EQ(cached, nullptr);
    // An unchanged count shows that the cached null stops further attempts to make programs that
    // already failed.
    const int created = scope.device.createdPrograms;
    EXPECT_EQ(program->FindSubProgram(requested, chosen, status), nullptr);
    EXPECT_EQ(scope.device.createdPrograms, created);

    // Pruning deletes them and clears the cache.
    program->RemoveUnsupportedVariants(program->GetUnsupportedKeywordSets());
    EXPECT_EQ(program->GetSubProgramCount(), 0);
    EXPECT_EQ(program->GetCache().Size(), 0u);
    EXPECT_FALSE(program->HasSubPrograms());
    program->Release();
}

TEST(ShaderProgramVariantTests, AdditionDropsARejectedFirstVariantAndShadowFlagFollowsTheSets)
{
    ShaderDeviceScope scope;
    ShaderLab::Program* const program = NewWithLabel<ShaderLab::Program>(MemoryLabel::Shader, 1, kShaderVertex);
    // A program with source index -1 and no variants answers null without caching.
    ShaderKeywordSet chosen;
    int status = 0;
    // Caching this null would hide variants added later, unlike the null for a program whose
    // variants have all failed.
    EXPECT_EQ(program->FindSubProgram(TestKeywords("POINT"), chosen, status), nullptr);
    EXPECT_EQ(program->GetCache().Size(), 0u);

    ShaderLab::SubProgram* const rejected = NewTestSubProgram("POINT", "unsupported");
    // Making the program before the add means the failure is already known when the variant
    // arrives. In the test above the variants were added first and stayed until they were pruned.
    rejected->EnsureGpuProgram();
    program->AddSubProgram(rejected);
    EXPECT_EQ(program->GetSubProgramCount(), 0);
    EXPECT_EQ(program->GetUnsupportedKeywordSets().size(), 1u);
    EXPECT_FALSE(program->HasSubPrograms());

    program->AddSubProgram(NewTestSubProgram("POINT SHADOWS_CUBE"));
    program->AddSubProgram(NewTestSubProgram("POINT SHADOWS_CUBE"));
    program->UpdateShadowKeywordFlag();
    EXPECT_TRUE(program->HasShadowVariants());
    program->AddUnsupportedKeywordSet(TestKeywords("POINT SHADOWS_CUBE"));
    program->AddUnsupportedKeywordSet(TestKeywords("POINT SHADOWS_CUBE"));
    // POINT was listed when the first variant was rejected, and the repeated set is listed once,
    // which makes 2.
    EXPECT_EQ(program->GetUnsupportedKeywordSets().size(), 2u);
    // Equal sets are all removed, the walk rechecking each moved-in variant.
    program->RemoveUnsupportedVariants(VariantSets({"POINT SHADOWS_CUBE"}));
    EXPECT_EQ(program->GetSubProgramCount(), 0);
    program->UpdateShadowKeywordFlag();
    EXPECT_FALSE(program->HasShadowVariants());
    program->Release();
}

TEST(ShaderProgramVariantTests, NullDeviceKeepsVariantsWhoseProgramsDoNotRun)
{
    // With this renderer a failed program does not count against the variant: it is kept on
    // addition and returned with status 0, where the default test device would reject it.
    ShaderDeviceScope scope(kGfxRendererNull);
    ShaderLab::Program* const program = NewWithLabel<ShaderLab::Program>(MemoryLabel::Shader, 1, kShaderVertex);
    ShaderLab::SubProgram* const variant = NewTestSubProgram("", "unsupported");
    variant->EnsureGpuProgram();
    program->AddSubProgram(variant);
    ShaderKeywordSet chosen;
    int status = -1;
    EXPECT_EQ(program->FindSubProgram(ShaderKeywordSet(), chosen, status), variant);
    EXPECT_EQ(status, 0);
    program->Release();
}

TEST(ShaderProgramVariantTests, WithoutADeviceProgramsAndStatesWaitForTheFirstUseOnOne)
{
    // A run without a graphics backend still loads shaders (built-in
    // materials load when graphics start); nothing is made until a device is.
    ShaderDeviceScope scope;
    SetGfxDevice(nullptr);
    ShaderLab::Program* const program = NewWithLabel<ShaderLab::Program>(MemoryLabel::Shader, 1, kShaderVertex);
    ShaderLab::SubProgram* const variant = NewTestSubProgram("", "code");
    variant->EnsureGpuProgram();
    program->AddSubProgram(variant);
    EXPECT_EQ(variant->GetGpuProgram(), nullptr);
    // The code has to survive the call without a device, because the program is made from it
    // later.
    EXPECT_EQ(variant->GetCode().size(), 4u);
    ShaderLab::PassState state;
    state.GetOrCreateDeviceStates(0, nullptr, nullptr);
    // Nothing is recorded without a device, so the same call can still create the state once there
    // is one.
    EXPECT_TRUE(state.deviceStates.empty());

    SetGfxDevice(&scope.device);
    ShaderKeywordSet chosen;
    int status = -1;
    EXPECT_EQ(program->FindSubProgram(ShaderKeywordSet(), chosen, status), variant);
    EXPECT_EQ(status, 0);
    EXPECT_NE(variant->GetGpuProgram(), nullptr);
    EXPECT_EQ(scope.device.createdPrograms, 1);
    state.GetOrCreateDeviceStates(0, nullptr, nullptr);
    EXPECT_EQ(state.deviceStates.size(), 1u);
    program->Release();
}
