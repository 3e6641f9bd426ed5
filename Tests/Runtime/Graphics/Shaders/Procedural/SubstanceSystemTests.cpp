/*
 * Drives the procedural system from a material's request through linking, computation and upload,
 * and checks the results against the kit's own texel formula, its call counts and the test
 * device's recorded calls. Most tests build materials with Wood(), let Pump run both sides on one
 * thread, and then read pending counts and upload states. Others bypass part of that path, handing
 * finished pixels straight to the system, asking for a texture from a real second thread, or
 * calling the kit without the system. Call counts and device calls accumulate, so they are reset
 * or recorded just before the step being measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Files/Cache/Cache.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"
#include "Tests/Runtime/Graphics/Shaders/Procedural/ProceduralTestSupport.h"

namespace
{
std::vector<uint8_t> Bytes(const SubstanceVector<uint8_t>& bytes)
{
    // The copy also serves as a snapshot that later rebuilds of the texture cannot change.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class SubstanceSystemTests : public ProceduralTest
{
protected:
    // The expected texels of an RGBA output of the Wood graph under the
    // material's current inputs.
    static std::vector<uint8_t> ExpectedPixels(const ProceduralMaterial& material, const uint32_t sourceUID,
                                               const size_t size)
    {
        std::vector<uint32_t> uids;
        std::vector<float> values;
        for (const SubstanceInput& input : material.GetData().inputs)
        {
            uids.push_back(input.internalIdentifier);
            // Integer inputs are cut towards zero before they enter the seed, so 3.7 counts as 3.
            for (const float value : input.value.scalar)
                values.push_back(IsIntegerInputType(input.internalType) ? float(int32_t(value)) : value);
        }
        // One seed is made from all the inputs, whichever outputs they are listed as altering.
        // Changing a single input therefore changes the expected bytes of both outputs.
        const uint64_t seed = ProceduralKit::InputSeed(uids.data(), values.data(), uids.size());
        std::vector<uint8_t> pixels(size);
        for (size_t i = 0; i < size; ++i)
            pixels[i] = ProceduralKit::TexelByte(sourceUID, seed, i);
        return pixels;
    }
};
} // namespace

TEST_F(SubstanceSystemTests, AMaterialIsLinkedComputedAndUploaded)
{
    ProceduralMaterial& material = *Wood(Package(), LoadingBehavior::GenerateAtLoad, ProceduralFlags::kReadable);
    material.SetInput("roughness", 0.25f, 0, 0, 0);
    material.SetInput("count", 3.0f, 0, 0, 0);
    // The set-up already queued the generation, and the two SetInput calls add no request of their
    // own. Both values are in place before the first computation.
    EXPECT_EQ(material.GetPendingCount(), 1);
    Pump();
    EXPECT_FALSE(system->IsProcessing());
    EXPECT_EQ(material.GetPendingCount(), 0);
    EXPECT_FALSE(material.IsUnusable()) << console.Text();
    ASSERT_NE(material.GetSubstanceHandle(), nullptr);
    ProceduralTexture& small = *material.GetTextures()[0];
    ProceduralTexture& large = *material.GetTextures()[1];
    EXPECT_EQ(small.GetOutput().uploadState, ProceduralUploadState::Generated);
    EXPECT_EQ(small.GetDataWidth(), 4);
    EXPECT_EQ(large.GetDataWidth(), 8);
    // 4 x 4 has the levels 4, 2 and 1, while the baked data compared below is the 64 bytes of the
    // top level.
    EXPECT_EQ(small.CountMipmaps(), 3);
    EXPECT_EQ(Bytes(small.GetBakedData()), ExpectedPixels(material, 100, 4 * 4 * 4));
    EXPECT_EQ(Bytes(large.GetBakedData()), ExpectedPixels(material, 101, 8 * 8 * 4));
    EXPECT_EQ(ProceduralKit::GetCallCount(ProceduralKit::Call::Link), 1) << "identifiers known: one link";
    EXPECT_EQ(material.GetData().linkedData->users.load(), 0) << "the user count went with the upload";
    EXPECT_EQ(scope.device.CountCalls("WaitOnCPUFence"), 1);

    // Nothing changed: no output is selected and the request ends (command 14).
    material.SetFlags(material.GetFlags() & ~ProceduralFlags::kReadable);
    // Without the readable flag, outputs are selected by changed inputs, and none has changed
    // since the last computation. The request still raises the pending count, so something has to
    // lower it again even though no upload follows.
    material.RebuildTextures();
    EXPECT_EQ(material.GetPendingCount(), 1);
    ProceduralKit::ResetCallCounts();
    Pump();
    EXPECT_EQ(material.GetPendingCount(), 0);
    EXPECT_EQ(ProceduralKit::GetCallCount(ProceduralKit::Call::PushOutputs), 0) << "no output selected";

    // A readable material computes every output, changed or not.
    material.SetFlags(material.GetFlags() | ProceduralFlags::kReadable);
    // "count" lists just output 101 as altered, yet the expected bytes of 100 change too through
    // the shared seed. They match because the readable flag selects both outputs.
    material.SetInput("count", 4.0f, 0, 0, 0);
    material.RebuildTextures();
    Pump();
    EXPECT_EQ(Bytes(small.GetBakedData()), ExpectedPixels(material, 100, 4 * 4 * 4));
    EXPECT_EQ(Bytes(large.GetBakedData()), ExpectedPixels(material, 101, 8 * 8 * 4));
}

TEST_F(SubstanceSystemTests, ASecondRequestWhileTheFirstWaitsPostsNothing)
{
    ProceduralMaterial& material = *Wood(Package(), LoadingBehavior::GenerateOnRequest);
    material.RebuildTextures();
    // The material has no engine handle yet, so its first request waits as a link command. The
    // count is taken here to show that the second call adds nothing to it.
    const int32_t commands = system->GetPendingCommands();
    material.RebuildTextures();
    EXPECT_EQ(system->GetPendingCommands(), commands) << "the link request waits";
    EXPECT_EQ(material.GetPendingCount(), 1);
    Pump();
    ASSERT_NE(material.GetSubstanceHandle(), nullptr);

    // Now that the material is linked, a rebuild goes directly to the worker queue, so the queue's
    // length is what shows the two calls merging into one.
    material.SetInput("roughness", 0.9f, 0, 0, 0);
    material.RebuildTextures();
    material.RebuildTextures();
    EXPECT_EQ(system->GetToWorkerQueue().size(), 1u);
    EXPECT_EQ(material.GetPendingCount(), 1);
    Pump();
    EXPECT_EQ(material.GetPendingCount(), 0);
}

TEST_F(SubstanceSystemTests, LinkingTwoInstancesOfOneGraphRenamesTheSecond)
{
    SubstanceArchive* const package = Package();
    // Both materials are created before the first Pump, so they are linked together. Their outputs
    // would share the UIDs 100 and 101 in the one handle if the second set were not renamed.
    ProceduralMaterial& first = *Wood(package);
    ProceduralMaterial& second = *Wood(package);
    Pump();
    EXPECT_EQ(ProceduralKit::GetCallCount(ProceduralKit::Call::PushAssembly), 2) << "the package pushed twice";
    ASSERT_EQ(first.GetSubstanceHandle(), second.GetSubstanceHandle()) << "one engine handle";
    EXPECT_NE(first.GetData().outputs[0].selectedUID, second.GetData().outputs[0].selectedUID)
        << "the second instance's outputs were renamed";
    // Inputs are renamed as well, since otherwise a value set on one material would reach the
    // other's graph.
    EXPECT_NE(first.GetData().inputs[0].linkedIdentifier, second.GetData().inputs[0].linkedIdentifier);
    EXPECT_EQ(second.GetTextures()[0]->GetOutput().uploadState, ProceduralUploadState::Generated);
}

TEST_F(SubstanceSystemTests, AStoredAssemblyIsLinkedOnceAndReused)
{
    SubstanceArchive* const package = Package();
    ProceduralMaterial& first = *Wood(package, LoadingBehavior::GenerateAtLoad, ProceduralFlags::kStoredAssembly);
    Pump();
    ASSERT_FALSE(first.IsUnusable()) << console.Text();
    // The linked binary is kept in the package under the prototype name, which is how a second
    // material of the same graph finds it.
    EXPECT_TRUE(package->GetPackageData()->HasLinkedBinary(EngineString("Wood")));
    // Recorded rather than reset, so the comparison below covers just the second material's work.
    const int32_t links = ProceduralKit::GetCallCount(ProceduralKit::Call::Link);
    ProceduralMaterial& second = *Wood(package, LoadingBehavior::GenerateAtLoad, ProceduralFlags::kStoredAssembly);
    for (SubstanceInput& input : second.GetData().inputs)
        input.internalIdentifier = input.internalIdentifier; // identifiers known: no identifier link
    Pump();
    EXPECT_FALSE(second.IsUnusable());
    EXPECT_EQ(ProceduralKit::GetCallCount(ProceduralKit::Call::Link), links) << "no new link";
    EXPECT_EQ(second.GetTextures()[1]->GetOutput().uploadState, ProceduralUploadState::Generated);
}

TEST_F(SubstanceSystemTests, AFixedSeedWithoutAnEngineIndexStaysUsable)
{
    const char* const assembly = "graph Wood\n"
                                 "input 11 0\n"
                                 "input 12 4\n"
                                 "input 19 4\n"
                                 "output 100 4 4\n"
                                 "output 101 4 4\n";
    // Assembled by hand because Wood() adds two inputs and runs the set-up at once, while the seed
    // input and the flag must be there before PostLoadSetup.
    ProceduralMaterial& material = *Made(Create<ProceduralMaterial>());
    material.SetPackage(Package(assembly));
    material.GetTextures().push_back(PPtr<ProceduralTexture>(Output(100)));
    material.GetTextures().push_back(PPtr<ProceduralTexture>(Output(101)));
    material.GetData().inputs.push_back(Input("roughness", 0, 11, {100}));
    material.GetData().inputs.push_back(Input("count", 4, 12, {101}));
    material.GetData().inputs.push_back(Input("$randomseed", 4, 19, {100, 101}));
    material.GetData().flags = ProceduralFlags::kFixedOutputSizeAndSeed;
    material.GetData().prototypeName = "Wood";
    material.PostLoadSetup(0);
    Pump();
    EXPECT_FALSE(material.IsUnusable()) << console.Text();
    EXPECT_EQ(ProceduralKit::GetCallCount(ProceduralKit::Call::SetConstant), 1);
    // The seed was turned into a constant, so the engine has no input for it and the index stays
    // at 4294967295. That value must not be taken for a failed link.
    EXPECT_EQ(material.FindInput("$randomseed")->internalIndex, uint32_t(-1));
    EXPECT_EQ(material.GetTextures()[0]->GetOutput().uploadState, ProceduralUploadState::Generated);
}

TEST_F(SubstanceSystemTests, KitFailuresAreReportedWithTheMaterialAndCode)
{
    // Injected before Pump, because the package is pushed during linking, not when the material is
    // created.
    ProceduralKit::InjectError(ProceduralKit::Call::PushAssembly, 42);
    ProceduralMaterial& material = *Wood(Package());
    Pump();
    EXPECT_TRUE(material.IsUnusable());
    // The message for this step carries code 0, not the injected 42. A refused output list, tested
    // at the end, does report its injected code.
    EXPECT_NE(console.Text().find("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory) "
                                  "Material(Wood) Error Code (0)"),
              std::string::npos)
        << console.Text();
    // Code that waits for a pending count of 0 must therefore check IsUnusable as well.
    EXPECT_EQ(material.GetPendingCount(), 1) << "an unusable material's request never computes";

    // An image input beyond the image records is reported with code 0.
    ProceduralMaterial& other = *Wood(Package());
    Pump();
    // This material is linked and computed first, so the failure comes from applying the inputs.
    // Type 5 is an image input, and with the records cleared there is none for it to use.
    other.GetData().inputs.push_back(Input("picture", 5, 12));
    other.GetData().imageInputs.clear();
    other.RebuildTextures();
    Pump();
    EXPECT_NE(console.Text().find("Failed to apply substance input image Material(Wood) Error Code (0)"),
              std::string::npos)
        << console.Text();
}

TEST_F(SubstanceSystemTests, CachedOutputsLoadWithoutEngineWorkAndBadFilesAreComputedAgain)
{
    SubstanceArchive* const package = Package();
    ProceduralMaterial& material = *Wood(package, LoadingBehavior::GenerateAtLoadCached, ProceduralFlags::kReadable);
    // Set before Pump, where the cache is read and written. The three materials get the same hash
    // so that they share their cached files.
    material.GetData().hash = Hash128(1, 2);
    Pump();
    ASSERT_NE(material.GetFlags() & ProceduralFlags::kCacheWritten, 0u) << console.Text();
    const std::vector<uint8_t> pixels = Bytes(material.GetTextures()[0]->GetBakedData());
    const EngineString folder =
        GetCachingManager().GetCurrentCache().GetPath(material.GetData().GetCacheFolderName().c_str(), false);
    // Cache files are named after the output's package UID, so output 100 is in 100.cache.
    const std::string small = std::string(folder.c_str()) + "/100.cache";
    ASSERT_TRUE(FileExists(small.c_str()));

    // A second material of the same settings loads both outputs from the cache.
    ProceduralMaterial& again = *Wood(package, LoadingBehavior::GenerateAtLoadCached, ProceduralFlags::kReadable);
    again.GetData().hash = Hash128(1, 2);
    ProceduralKit::ResetCallCounts();
    Pump();
    // Outputs are pushed only to be computed, so a count of 0 shows that the pixels came from the
    // files.
    EXPECT_EQ(ProceduralKit::GetCallCount(ProceduralKit::Call::PushOutputs), 0) << "no engine work";
    EXPECT_EQ(Bytes(again.GetTextures()[0]->GetBakedData()), pixels);
    EXPECT_EQ(again.GetPendingCount(), 0);

    // A file one byte short is deleted and its output computed again.
    std::vector<uint8_t> bytes(size_t(GetFileLength(small.c_str())));
    ASSERT_TRUE(ReadFromFile(small.c_str(), bytes.data(), 0, bytes.size()));
    // The remaining bytes are unchanged, so it is the length alone that must give the file away.
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size() - 1, small.c_str()));
    ProceduralMaterial& third = *Wood(package, LoadingBehavior::GenerateAtLoadCached, ProceduralFlags::kReadable);
    third.GetData().hash = Hash128(1, 2);
    ProceduralKit::ResetCallCounts();
    Pump();
    EXPECT_GT(ProceduralKit::GetCallCount(ProceduralKit::Call::PushOutputs), 0);
    EXPECT_EQ(Bytes(third.GetTextures()[0]->GetBakedData()), pixels);
}

TEST_F(SubstanceSystemTests, FortyMaterialsUploadPerUpdateAndTheLastOnePlacesTheFence)
{
    std::vector<ProceduralMaterial*> materials;
    // 45 is one full batch of 40 and a remainder of 5, which takes two updates.
    for (int i = 0; i < 45; ++i)
        materials.push_back(Wood(Package(), LoadingBehavior::GenerateOnRequest));
    // Uploads go in order of instance ID, and creation order need not match it. Once sorted,
    // indices 39 and 40 are the two sides of the batch limit.
    std::sort(materials.begin(), materials.end(),
              [](const ProceduralMaterial* a, const ProceduralMaterial* b)
              { return a->GetInstanceID() < b->GetInstanceID(); });
    std::vector<uint8_t> pixels(64, 1);
    for (ProceduralMaterial* const material : materials)
    {
        // The pixels skip the engine, so the pending request that the upload will end has to be
        // added by hand.
        material->AddPending(1);
        SubstanceOutput output;
        // One 4 x 4 RGBA level is 64 bytes. Each output gets its own block from the kit's
        // allocator and the test does not free it, as it is handed over with the output.
        output.pixels = OnMalloc(64, 16);
        std::memcpy(output.pixels, pixels.data(), 64);
        output.width = 4;
        output.height = 4;
        output.mipCount = 1;
        system->AddFinishedOutput(material->GetInstanceID(), material->GetTextures()[0].GetInstanceID(), output);
    }
    scope.device.ClearCalls();
    system->Update(false);
    int uploaded = 0;
    for (size_t i = 0; i < materials.size(); ++i)
        uploaded += materials[i]->GetPendingCount() == 0 ? 1 : 0;
    EXPECT_EQ(uploaded, 40);
    EXPECT_EQ(materials[39]->GetPendingCount(), 0) << "lowest IDs first";
    EXPECT_EQ(materials[40]->GetPendingCount(), 1);
    EXPECT_EQ(system->GetFinishedMaterialCount(), 5u);
    // Five materials are still waiting, so the fence is held back until the update that empties
    // the list.
    EXPECT_EQ(scope.device.CountCalls("InsertCPUFence"), 0);
    system->Update(false);
    EXPECT_EQ(system->GetFinishedMaterialCount(), 0u);
    EXPECT_EQ(scope.device.CountCalls("InsertCPUFence"), 1);
    EXPECT_EQ(system->GetFenceWaits(), 1);
    // An outstanding fence counts as processing; otherwise Pump would return at once and the wait
    // would remain at 1.
    Pump();
    EXPECT_EQ(system->GetFenceWaits(), 0);
}

TEST_F(SubstanceSystemTests, BudgetsSetTheCoresAndTheMemory)
{
    ProceduralMaterial& material = *Wood(Package());
    // Pump links the material, which gives it the engine handle whose hardware record is read
    // below.
    Pump();
    SubstanceLinkedData& linked = *material.GetData().linkedData;
    uint8_t record[112];
    struct Case
    {
        ProcessorUsage usage;
        int cores;
        int used;
    };
    // Half of 6 cores is 3, and half of 1 is raised from 0 to 1. All fills the 32 entries even
    // though the machine reports 2 cores.
    for (const Case c : {Case{ProcessorUsage::Half, 6, 3}, Case{ProcessorUsage::Half, 1, 1},
                         Case{ProcessorUsage::One, 8, 1}, Case{ProcessorUsage::All, 2, 32}})
    {
        system->SetProcessorUsage(c.usage);
        system->SetProcessorCount(c.cores);
        system->ApplyMemoryBudget(&linked, false, false);
        ASSERT_TRUE(substanceHandleGetHardware(linked.engineHandle, record));
        // The core entries are bytes 4 to 35 of the record. For half of 6 cores, entries 0 to 2
        // hold 9 and entries 3 to 31 hold 1.
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(record[4 + i], i < c.used ? 9 : 1) << c.cores << " core " << i;
    }
    const auto budget = [&]
    {
        uint64_t bytes = 0;
        substanceHandleGetHardware(linked.engineHandle, record);
        // Copied bytewise because the record is a plain byte array with no promise of 8-byte
        // alignment.
        std::memcpy(&bytes, record + 72, 8);
        return bytes;
    };
    // The second argument chooses between the active and the idle level. Active level 5 gives 64
    // MiB, and idle level 4 below gives a budget of 1 byte.
    linked.activeBudgetLevel = 5;
    system->ApplyMemoryBudget(&linked, true, false);
    EXPECT_EQ(budget(), 67108864u);
    linked.idleBudgetLevel = 4;
    system->ApplyMemoryBudget(&linked, false, false);
    EXPECT_EQ(budget(), 1u);
    // With the third argument set, level 1 counts as level 2, which gives 256 MiB.
    linked.activeBudgetLevel = 1;
    system->ApplyMemoryBudget(&linked, true, true);
    EXPECT_EQ(budget(), 268435456u) << "raised to level 2";
}

TEST_F(SubstanceSystemTests, AMissingTextureRequestGivesOpaqueRedSilently)
{
    OwnedImage image(2, 2, TextureFormat::RGBA32);
    // Filled with another value first, so the red found afterwards must have been written by the
    // request.
    std::memset(image.GetData(), 0x11, 16);
    // The main thread serves until the request returns, however late the worker posts it.
    std::atomic<bool> answered{false};
    std::thread worker(
        [&]
        {
            // Blocks until the main thread has served the request, so calling it on the main
            // thread would never return.
            system->RequestTextureImage(0, 987654, &image);
            answered.store(true);
        });
    while (!answered.load())
    {
        system->ServiceTextureRequest();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(image.GetData()[0], 255);
    EXPECT_EQ(image.GetData()[1], 0);
    EXPECT_EQ(image.GetData()[3], 255);
    // Byte 15 is the alpha of the fourth and last texel, which shows that the fill reached the end
    // of the image.
    EXPECT_EQ(image.GetData()[15], 255);
    EXPECT_EQ(console.Text().find("ProceduralMaterial("), std::string::npos);
}

TEST_F(SubstanceSystemTests, ADestroyedAnimatedMaterialLeavesTheList)
{
    ProceduralMaterial& material = *Wood(Package(), LoadingBehavior::GenerateOnRequest, ProceduralFlags::kAnimated);
    // Read now, because the reference is dead once the material is destroyed.
    const int32_t id = material.GetInstanceID();
    EXPECT_TRUE(system->IsAnimated(id));
    DestroyObjectNow(&material);
    EXPECT_FALSE(system->IsAnimated(id));
}

namespace
{
// Releases its handle from inside the computation.
struct ReleasingWhileRunning
{
    // Static because the callback is a plain function and gets no object to store its answer in.
    static inline uint32_t answer = 0;
    static void Completed(SubstanceHandle* handle, uint32_t, const SubstanceTextureResult& result, void*)
    {
        answer = substanceHandleRelease(handle);
        // The receiver of a result owns its pixels. They came from OnMalloc, given to the context
        // below, so OnFree must release them.
        OnFree(result.data);
    }
};
} // namespace

TEST_F(SubstanceSystemTests, TheKitsReleaseAnswersNoneAndRunningHandles)
{
    EXPECT_EQ(substanceHandleRelease(nullptr), ProceduralKit::kReleaseNone);
    SubstanceContext* context = nullptr;
    ASSERT_EQ(substanceContextInit(
                  &context, SubstanceContextCallbacks{&OnMalloc, &OnFree, &ReleasingWhileRunning::Completed, nullptr}),
              0u);
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    ASSERT_EQ(substanceLinkerContextInit(&linkerContext, ProceduralKit::kLinkerVersion, ProceduralKit::kLinkerOptions),
              0u);
    ASSERT_EQ(substanceLinkerHandleInit(&linker, linkerContext), 0u);
    // The same path the system takes, done by hand: assembly text is linked into a binary, and the
    // engine handle is made from that binary.
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, WoodAssembly(), std::strlen(WoodAssembly())), 0u);
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(substanceLinkerHandleLink(linker, &data, &size), 0u);
    // Backing the binary with 64-bit words gives it 8-byte alignment. The size is rounded up, so
    // 17 bytes take 3 words, while the handle still gets the true size. The vector outlives the
    // handle.
    std::vector<uint64_t> aligned((size + 7) / 8);
    std::memcpy(aligned.data(), data, size);
    SubstanceHandle* handle = nullptr;
    ASSERT_EQ(substanceHandleInit(&handle, context, reinterpret_cast<const uint8_t*>(aligned.data()), size), 0u);
    const uint32_t output = 100;
    ASSERT_EQ(substanceHandlePushOutputs(handle, ProceduralKit::kPushOutputsCompute, &output, 1), 0u);
    EXPECT_EQ(substanceHandleStart(handle, 0), 0u);
    // Start runs the computation and its callback before it returns, so the answer is already
    // there without any waiting.
    EXPECT_EQ(ReleasingWhileRunning::answer, ProceduralKit::kReleaseRunning);
    // The refused release left the handle intact, so it still has to be released here, once the
    // computation is over.
    EXPECT_EQ(substanceHandleRelease(handle), 0u);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(linkerContext);
    substanceContextRelease(context);
}

TEST_F(SubstanceSystemTests, ALimitChangeRegeneratesTheOutputs)
{
    ProceduralMaterial& material = *Wood(Package(), LoadingBehavior::GenerateAtLoad, ProceduralFlags::kReadable);
    Pump();
    ProceduralTexture& small = *material.GetTextures()[0];
    ASSERT_EQ(small.GetOutput().uploadState, ProceduralUploadState::Generated);
    scope.device.ClearCalls();
    ProceduralKit::ResetCallCounts();
    // No Pump follows: the call itself drops both textures, computes them again and uploads them
    // before it returns.
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(scope.device.CountCalls("DeleteTexture"), 2) << "both outputs left the device";
    EXPECT_EQ(ProceduralKit::GetCallCount(ProceduralKit::Call::Start), 2) << "the budget's start and the computation";
    EXPECT_EQ(small.GetOutput().uploadState, ProceduralUploadState::Generated);
    // The limit does not shrink the output's own data, which stays 4 wide.
    EXPECT_EQ(small.GetDataWidth(), 4);
    EXPECT_EQ(material.GetPendingCount(), 0);
    // The limit is static and would otherwise apply to the tests that run later.
    Texture::SetMasterTextureLimit(0, false);
}

TEST_F(SubstanceSystemTests, AComputationThatDeliversNothingStillEndsItsRequest)
{
    ProceduralMaterial& material = *Wood(Package(), LoadingBehavior::GenerateAtLoad, ProceduralFlags::kReadable);
    Pump();
    ASSERT_EQ(material.GetPendingCount(), 0);
    // The output list is refused: the readable material computes (true) but
    // nothing comes back.
    ProceduralKit::InjectError(ProceduralKit::Call::PushOutputs, 7);
    material.RebuildTextures();
    ASSERT_EQ(material.GetPendingCount(), 1);
    Pump();
    // In contrast to a material that failed to link, this one stays usable for waiting code, as
    // its count returns to 0 with no output delivered.
    EXPECT_EQ(material.GetPendingCount(), 0);
    EXPECT_NE(console.Text().find("Failed to apply substance texture outputs Material(Wood) Error Code (7)"),
              std::string::npos)
        << console.Text();
}
