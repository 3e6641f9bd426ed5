/*
 * Compares regenerating the textures of 100 procedural materials through the substance system with
 * driving the kit directly. ProceduralWorld, built on first use, brings up the object system, a
 * graphics device, the substance system and the materials; PlainKit links the same assembly text
 * into a handle of its own. Both loops feed a rising value to two inputs per material and count
 * materials as items. main runs them and prints their ratio.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kMaterialCount = 100;
// These must match the output lines of kAssembly. The materials' inputs name them too: roughness
// alters 100 and count alters 101.
constexpr uint32_t kOutputUIDs[2] = {100, 101};
const char kAssembly[] = "graph Wood\ninput 11 0 0.5\ninput 12 4 1\noutput 100 256 256\noutput 101 128 128\n";

// 100 linked materials of two outputs each (256 x 256 and 128 x 128 RGBA with
// their mip chains) and the system with its worker; a device that records
// nothing.
struct ProceduralWorld
{
    RecordingGfxDevice device{kGfxRendererOpenGLES3x};
    SubstanceSystem* system = nullptr;
    std::vector<ProceduralMaterial*> materials;

    ProceduralWorld()
    {
        device.knobs.recordsCalls = false;
        // An event manager that already exists is kept, and the callbacks are not run again.
        if (GetEventManager() == nullptr)
        {
            RegisterEventManagerInitCleanup();
            ExecuteInitializeCallbacks();
        }
        Object::StaticInitialize(nullptr);
        // Both sets of classes are registered before InitializeAllClasses so that it covers them,
        // and Create needs them to make objects by class ID.
        RegisterAllClasses();
        RegisterProceduralMaterialClasses();
        Object::InitializeAllClasses();
        ManagerContext::InitializeClassIDs();
        FastPropertyName::InitializeNameTable();
        ShaderKeywordRegistry::Initialize();
        ShaderTagRegistry::Initialize();
        // The global device now points into this object, so the world has to outlive its users;
        // GetWorld gives it static storage.
        SetGfxDevice(&device);
        system = CreateSubstanceSystem();
        system->StartWorker();

        SubstanceArchive* const package = Create<SubstanceArchive>();
        package->GetPackageData()->SetAssembly(kAssembly, sizeof(kAssembly) - 1);
        for (int i = 0; i < kMaterialCount; ++i)
        {
            ProceduralMaterial* const material = Create<ProceduralMaterial>();
            material->SetName("Wood");
            material->SetPackage(package);
            for (const uint32_t uid : kOutputUIDs)
            {
                ProceduralTexture* const texture = Create<ProceduralTexture>();
                // The identifier sits in the upper 32 bits: 100 becomes 429,496,729,600. The cast
                // must come before the shift, since shifting a 32-bit value by 32 is undefined.
                texture->GetOutput().substanceTextureUID = uint64_t(uid) << 32;
                texture->GetOutput().format = 1;
                texture->PostLoadSetup(0);
                material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
            }
            // The numbers repeat kAssembly's input lines: identifier 11 with type 0, and 12 with
            // type 4. Each input alters a different output, so a benchmark must change both to
            // have both textures regenerated.
            for (const auto& [name, type, uid, output] :
                 {std::tuple<const char*, int32_t, uint32_t, uint32_t>{"roughness", 0, 11, 100}, {"count", 4, 12, 101}})
            {
                SubstanceInput input;
                input.name = name;
                input.internalType = type;
                input.internalIdentifier = uid;
                input.alteredTexturesUID.Insert(output);
                material->GetData().inputs.push_back(input);
            }
            material->GetData().prototypeName = "Wood";
            // Runs after the textures, inputs and prototype name are filled in, so that the set-up
            // sees a complete material.
            material->PostLoadSetup(0);
            materials.push_back(material);
        }
        // Finishes the work started by loading, so that it does not run into the first timed
        // iteration.
        system->WaitForAll(nullptr);
    }

    // The cast is unchecked and relies on T::kClassID naming T itself.
    template <class T>
    static T* Create()
    {
        return static_cast<T*>(
            Object::CreateByClassID(T::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    }
};

ProceduralWorld& GetWorld()
{
    static ProceduralWorld world;
    return world;
}

// Both outputs of every material regenerated after an input change: the
// snapshots, the worker's computation and the uploads on the main thread.
void BM_SubstanceSystemRegenerate(benchmark::State& state)
{
    ProceduralWorld& world = GetWorld();
    float value = 0.0f;
    for (auto _ : state)
    {
        // Within a run, no iteration repeats the inputs of the one before.
        value += 1.0f;
        for (ProceduralMaterial* const material : world.materials)
        {
            material->SetInput("roughness", value, 0, 0, 0);
            material->SetInput("count", value, 0, 0, 0);
            material->RebuildTextures();
        }
        // Waiting inside the loop makes the time include the queued work; without it the loop
        // would mostly measure requests.
        world.system->WaitForAll(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kMaterialCount);
}
// Wall time is needed because the worker's share does not show in the main thread's CPU time.
BENCHMARK(BM_SubstanceSystemRegenerate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stand-in's engine computing the same outputs in a plain loop: one
// handle on the linked package (as the system links its materials into one),
// each material's two input values and two outputs pushed and started, the
// images freed by the output callback.
struct PlainKit
{
    SubstanceContext* context = nullptr;
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    std::vector<uint64_t> linked;
    SubstanceHandle* handle = nullptr;

    PlainKit()
    {
        // The output callback frees images with the OnFree given to the context beside OnMalloc,
        // so images do not pile up over the loop.
        SubstanceContextCallbacks callbacks{&OnMalloc, &OnFree,
                                            [](SubstanceHandle*, uint32_t, const SubstanceTextureResult& result, void*)
                                            { OnFree(result.data); },
                                            nullptr};
        substanceContextInit(&context, callbacks);
        substanceLinkerContextInit(&linkerContext, ProceduralKit::kLinkerVersion, ProceduralKit::kLinkerOptions);
        substanceLinkerHandleInit(&linker, linkerContext);
        substanceLinkerHandlePushAssemblyMemory(linker, kAssembly, sizeof(kAssembly) - 1);
        const uint8_t* data = nullptr;
        size_t size = 0;
        substanceLinkerHandleLink(linker, &data, &size);
        // Rounds up to whole 8-byte words, so 13 bytes take 2 words, and gives the copy 8-byte
        // alignment. The handle is still told the exact size. The copy is a member so that it
        // lasts as long as the handle.
        linked.resize((size + 7) / 8);
        std::memcpy(linked.data(), data, size);
        substanceHandleInit(&handle, context, reinterpret_cast<const uint8_t*>(linked.data()), size);
    }
    // Releases in reverse order of creation. The linked bytes are freed after this body, once the
    // handle is gone.
    ~PlainKit()
    {
        substanceHandleRelease(handle);
        substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(linkerContext);
        substanceContextRelease(context);
    }
};

void BM_KitPlainLoop(benchmark::State& state)
{
    // Called for its set-up alone, so this benchmark also works when it runs first or by itself.
    GetWorld();
    PlainKit kit;
    float value = 0.0f;
    for (auto _ : state)
    {
        value += 1.0f;
        for (int m = 0; m < kMaterialCount; ++m)
        {
            const float roughness[4] = {value, 0, 0, 0};
            const int32_t count[4] = {int32_t(value), 0, 0, 0};
            // Here inputs go by position, not identifier: 0 is roughness, and 1 is count, whose
            // type 4 takes integers. Just the first of the four components carries a value.
            substanceHandlePushSetInput(kit.handle, ProceduralKit::kPushInputValue, 0, 0, roughness);
            substanceHandlePushSetInput(kit.handle, ProceduralKit::kPushInputValue, 1, 4, count);
            substanceHandlePushOutputs(kit.handle, ProceduralKit::kPushOutputsCompute, kOutputUIDs, 2);
            // One handle serves all 100 materials in turn, so start and flush run per material,
            // before the next one's values are pushed.
            substanceHandleStart(kit.handle, 0);
            substanceHandleFlush(kit.handle);
        }
    }
    state.SetItemsProcessed(state.iterations() * kMaterialCount);
}
BENCHMARK(BM_KitPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The two names must equal those of the registered functions, and the call must follow the run
    // that gives the reporter its times.
    reporter.PrintRatio("100 procedural materials (256^2 and 128^2 outputs) regenerated through the system and its "
                        "worker vs the stand-in's engine computing the same outputs in a plain loop",
                        "BM_SubstanceSystemRegenerate", "BM_KitPlainLoop");
    return 0;
}
