/*
 * Fixture and helpers for tests that run the Enlighten runtime manager over real lightmap settings
 * and GI files on disk. A test describes systems, atlases and probes through the helpers, which
 * fill the scene mapping and write matching files into a temporary folder. It then calls Load to
 * hand that folder to the manager and Frame to step it. Hashes come from small numbers, so the
 * mapping and the files agree without sharing any state.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIChangeDetection.h"
#include "Runtime/GI/GIEnvironmentUpdates.h"
#include "Runtime/GI/GILightUpdates.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Graphics/Cameras/RenderLoops/Skybox.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Lighting/LightProbes.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"
#include "Tests/Support/GiDataWriter.h"

namespace gi_runtime_test
{
using GIKit::CommandType;

// Turns a small number into a recognisable hash: 1 gives 0x0101010101010101 and the complement of
// 1. The product may wrap for larger values, but the complement differs for each value, so two
// numbers never share a key, and the key of 0 is not all zero.
inline Hash128 Key(const uint64_t value)
{
    return Hash128(value * 0x0101010101010101ull, ~value);
}
// Input hashes start at 100 and radiosity hashes at 200, so the two ranges stay apart as long as
// the system number is from 0 to 99.
inline Hash128 InputHash(const int i)
{
    return Key(uint64_t(100 + i));
}
inline Hash128 RadiosityHash(const int i)
{
    return Key(uint64_t(200 + i));
}

// A renderer whose emission colour is animated; class 300 stands for any.
class EmissiveRenderer : public Renderer
{
public:
    static constexpr int32_t kClassID = 300;

    explicit EmissiveRenderer(const MemoryLabel label) : Renderer(kRendererTypeMesh, label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    // Draws nothing, as the tests need the renderer only as an object that holds a material and
    // has bounds.
    void Render(int, const VertexChannelBindings&) override {}
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)); }

    // Names Renderer as the base class, so Renderer has to be registered as well.
    // RegisterTestClasses does that just before this one.
    static void RegisterClassInfo()
    {
        Object::RegisterClass(kClassID, Renderer::kClassID, "EmissiveRenderer", sizeof(EmissiveRenderer),
                              &ProduceObject<EmissiveRenderer>, false);
    }
};

// The manager over real lightmap settings, light probes, render settings and
// lights, with GI folders written to a temporary directory.
class EnlightenRuntimeManagerTest : public LightingTest
{
protected:
    void SetUp() override
    {
        // Set before the base set-up and put back only after the base tear-down, so the base
        // fixture sees one value throughout and later tests find the usual one.
        gSceneTestsUseLightmapSettingsStandIn = false;
        LightingTest::SetUp();
        InitializeFileSystem();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // string literal. Each test gets a folder of its own.
        char pattern[] = "/tmp/deroz-gi-runtime-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        writer = std::make_unique<GiDataWriter>(folder);
        lightmaps = static_cast<LightmapSettings*>(
            Object::CreateByClassID(LightmapSettings::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        lightmaps->Reset();
        lightmaps->SetRuntimeCPUUsage(25);
        // The settings are published in the context before the runtime manager is initialised, and
        // TearDown withdraws them only after that manager is gone.
        SetManagerInContext(kLightmapSettings, lightmaps);
        InitializeEnlightenRuntimeManager();
        manager = GetEnlightenRuntimeManager();
        // A fixed count keeps the tests from depending on how many cores the machine has.
        manager->SetProcessorCount(4);
    }
    // Undoes SetUp in reverse: the manager goes first, then the settings, the folder, the file
    // system and last the base fixture.
    void TearDown() override
    {
        CleanupEnlightenRuntimeManager();
        SetManagerInContext(kLightmapSettings, nullptr);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        CleanupFileSystem();
        LightingTest::TearDown();
        gSceneTestsUseLightmapSettingsStandIn = true;
    }
    void RegisterTestClasses() override
    {
        LightingTest::RegisterTestClasses();
        RegisterClassCallbacks(LightmapSettings::kClassID, &LightmapSettings::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        RegisterClassCallbacks(LightProbes::kClassID, &LightProbes::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(Renderer::kClassID, &Renderer::RegisterClassInfo, &Renderer::InitializeClass, nullptr,
                               &Renderer::CleanupClass);
        RegisterClassCallbacks(EmissiveRenderer::kClassID, &EmissiveRenderer::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
    }

    // Returns the live mapping inside the settings, so the helpers below edit what the manager
    // will read.
    EnlightenSceneMapping& Mapping() { return lightmaps->GetEnlightenSceneMapping(); }

    // System i of the atlas, at the offset, with its files (8 x 4 output and 3
    // input points unless given).
    void AddSystem(const int i, const int atlas, const int offsetX, const int offsetY, const bool directional = false,
                   const int32_t size = 8, const int32_t height = 4, const uint32_t points = 3)
    {
        EnlightenSystemInformation system;
        system.atlasIndex = atlas;
        system.atlasOffsetX = offsetX;
        system.atlasOffsetY = offsetY;
        system.inputSystemHash = InputHash(i);
        system.radiositySystemHash = RadiosityHash(i);
        // Both indices are taken before either entry is appended, so they point at the entries
        // about to be added. With two systems and two renderers present, the new pair gets index 2
        // and each refers to the other.
        system.rendererIndex = uint32_t(Mapping().m_Renderers.size());
        system.rendererSize = 1;
        EnlightenRendererInformation renderer;
        // Only an ID, starting at 5000. No renderer object is created for it here.
        renderer.renderer.instanceID = 5000 + i;
        renderer.systemId = int32_t(Mapping().m_Systems.size());
        Mapping().m_Renderers.push_back(renderer);
        Mapping().m_Systems.push_back(system);
        // The lookup is derived from the vectors, so it is rebuilt after each system is appended.
        Mapping().RebuildLookup();
        // The files are written under the same two hashes the mapping entry holds, which is what
        // ties them together. The last argument is 2 for a directional system and 1 otherwise.
        writer->WriteSystem(RadiosityHash(i), size, height, points, 2, InputHash(i), directional ? 2 : 1);
    }
    void AddAtlas(const int firstSystem, const int size = 16, const uint64_t hash = 900)
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = size;
        // The number of atlases already present is added to the hash, so with the default the
        // first atlas gets Key(900) and the second Key(901).
        atlas.atlasHash = Key(hash + uint64_t(Mapping().m_SystemAtlases.size()));
        atlas.firstSystemId = firstSystem;
        Mapping().m_SystemAtlases.push_back(atlas);
    }
    // Makes probes with one set that spans size entries from first, and points the lightmap
    // settings at them in place of any earlier ones. The caller keeps first + size within count,
    // since nothing here checks it.
    LightProbes& MakeProbes(const uint32_t count, const Hash128& set, const int32_t first, const int32_t size)
    {
        LightProbes* const probes = static_cast<LightProbes*>(
            Object::CreateByClassID(LightProbes::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        probes->GetData().m_Positions.resize_initialized(count);
        ProbeSetIndex index;
        index.m_Hash = set;
        index.m_Offset = first;
        index.m_Size = size;
        probes->GetData().m_ProbeSets.push_back(index);
        lightmaps->SetLightProbesInstanceID(probes->GetInstanceID());
        return *probes;
    }
    void Load() { manager->UpdateSceneData(folder.c_str()); }
    // Dereferences the update manager without a test, so it may be used only once the manager has
    // one. Frame checks for that itself.
    HLRTManager& Kit() { return *manager->GetUpdateManager(); }
    // One frame on a kit that caught up (a busy kit skips the frame), then
    // the kit has run it.
    void Frame()
    {
        // The pointer is fetched again after Update and not kept, so a kit that Update creates or
        // drops is handled too.
        if (manager->GetUpdateManager() != nullptr)
            Kit().FlushCommands();
        manager->Update();
        if (manager->GetUpdateManager() != nullptr)
            Kit().FlushCommands();
    }
    // Every render-texture format and size the recording device renders.
    static void AllowRenderTextures()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRenderTextures = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        for (int format = 0; format < kRTFormatCount; ++format)
        {
            caps.supportsRenderTextureFormat[format] = 1;
            caps.sampleCountMask[format] = caps.sampleCountMaskSRGB[format] = 0x116;
        }
        for (uint32_t& mask : caps.depthSampleCountMask)
            mask = 0x116;
    }
    // Counts log entries, not occurrences, so an entry holding the text twice counts once. A
    // negative count asks for at least one entry, any other for exactly that many, and 0 asserts
    // that the text is absent.
    static bool Mentions(const LogCapture& log, const std::string& text, const int times = -1)
    {
        int found = 0;
        for (const LogCapture::Entry& entry : log.Entries())
            found += entry.text.find(text) != std::string::npos ? 1 : 0;
        return times < 0 ? found > 0 : found == times;
    }

    std::string folder;
    std::unique_ptr<GiDataWriter> writer;
    // Both raw pointers are set in SetUp and usable only until TearDown, which cleans up the
    // manager.
    LightmapSettings* lightmaps = nullptr;
    EnlightenRuntimeManager* manager = nullptr;
};
} // namespace gi_runtime_test
