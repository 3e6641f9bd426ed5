#include <benchmark/benchmark.h>

#include <cstdlib>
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
        if (GetEventManager() == nullptr)
        {
            RegisterEventManagerInitCleanup();
            ExecuteInitializeCallbacks();
        }
        Object::StaticInitialize(nullptr);
        RegisterAllClasses();
        RegisterProceduralMaterialClasses();
        Object::InitializeAllClasses();
        ManagerContext::InitializeClassIDs();
        FastPropertyName::InitializeNameTable();
        ShaderKeywordRegistry::Initialize();
        ShaderTagRegistry::Initialize();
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
                texture->GetOutput().substanceTextureUID = uint64_t(uid) << 32;
                texture->GetOutput().format = 1;
                texture->PostLoadSetup(0);
                material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
            }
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
            material->PostLoadSetup(0);
            materials.push_back(material);
        }
        system->WaitForAll(nullptr);
    }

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
        value += 1.0f;
        for (ProceduralMaterial* const material : world.materials)
        {
            material->SetInput("roughness", value, 0, 0, 0);
            material->SetInput("count", value, 0, 0, 0);
            material->RebuildTextures();
        }
        world.system->WaitForAll(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kMaterialCount);
}
BENCHMARK(BM_SubstanceSystemRegenerate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stand-in's images of the same outputs computed in a plain loop.
void BM_KitImagesPlainLoop(benchmark::State& state)
{
    const uint32_t sides[2] = {256, 128};
    const uint32_t uids[2] = {11, 12};
    float value = 0.0f;
    for (auto _ : state)
    {
        value += 1.0f;
        for (int m = 0; m < kMaterialCount; ++m)
        {
            const float values[8] = {value, 0, 0, 0, value, 0, 0, 0};
            const uint64_t seed = ProceduralKit::InputSeed(uids, values, 2);
            for (int o = 0; o < 2; ++o)
            {
                const uint32_t levels = ProceduralKit::FullChainLevels(sides[o], sides[o]);
                const uint64_t size = ProceduralKit::ChainByteSize(sides[o], sides[o], 0, levels);
                uint8_t* const pixels = static_cast<uint8_t*>(std::malloc(size_t(size)));
                for (uint64_t i = 0; i < size; ++i)
                    pixels[i] = ProceduralKit::TexelByte(kOutputUIDs[o], seed, i);
                benchmark::DoNotOptimize(pixels);
                std::free(pixels);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kMaterialCount);
}
BENCHMARK(BM_KitImagesPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("100 procedural materials (256^2 and 128^2 outputs) regenerated through the system and its "
                        "worker vs the stand-in's images computed in a plain loop",
                        "BM_SubstanceSystemRegenerate", "BM_KitImagesPlainLoop");
    return 0;
}
