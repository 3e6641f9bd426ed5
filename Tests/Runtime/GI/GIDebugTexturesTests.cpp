/*
 * Tests the debug textures the Enlighten manager makes for a system or a terrain, the keys that
 * tell when such a texture is out of date, and the debug view that shows one. A test adds systems
 * and an atlas to the mapping, calls Load, and then Frame so that there is data to show. Textures
 * are asked for by input hash and type, and their size and texels are compared with bytes written
 * beforehand. The view tests follow the same data further: the view holds a texture under its key,
 * draws it on Update, and makes a new one when the key changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GI/GIDebugView.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Tests/Runtime/GI/GIRuntimeTestSupport.h"

using namespace gi_runtime_test;

namespace
{
// Debug textures and the debug view over the manager's fixture, with the
// debug drawing's shaders in the shader name map.
class GIDebugTexturesTest : public EnlightenRuntimeManagerTest
{
protected:
    void SetUp() override
    {
        EnlightenRuntimeManagerTest::SetUp();
        mapper = static_cast<ScriptMapper*>(
            Object::CreateByClassID(ScriptMapper::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        for (const char* name : {"Hidden/GIDebug/TextureUV", "Unlit/Color", "Hidden/GIDebug/UV1sAsPositions"})
            mapper->AddShader(MakeTextShader(std::string("Shader \"") + name +
                                             "\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } "
                                             "Program \"fp\" { SubProgram { \"f\" } } } } }"),
                              name);
        SetManagerInContext(kScriptMapper, mapper);
    }
    // The view goes first, while the mapper and the manager are still in place. Destroy also runs
    // here when a test made no view or has destroyed it already, so it has to accept that.
    void TearDown() override
    {
        GIDebugView::Destroy();
        SetManagerInContext(kScriptMapper, nullptr);
        EnlightenRuntimeManagerTest::TearDown();
    }
    void RegisterTestClasses() override
    {
        // MeshRenderer is added for the test whose target has bounds, and ScriptMapper because
        // SetUp creates one by class ID.
        EnlightenRuntimeManagerTest::RegisterTestClasses();
        RegisterClassCallbacks(ScriptMapper::kClassID, &ScriptMapper::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(MeshRenderer::kClassID, &MeshRenderer::RegisterClassInfo, &MeshRenderer::InitializeClass,
                               nullptr, nullptr);
    }

    // Bytes now held by the temporary allocator. DebugTexture and Fill read it before and after a
    // request to catch temporary memory that isn't given back.
    static size_t TempBytes()
    {
        return GetMemoryManager().GetAllocator(MemoryLabel::TempAlloc)->GetAllocatedMemorySize();
    }

    // A 2 x 2 terrain grid of chunk systems 10 to 13 with 8 x 8 outputs,
    // sharing their border texels in one atlas; the terrain is renderer 7000.
    void AddTerrain()
    {
        // Taken before the chunks are added, so the terrain record points at the first of them
        // even when other systems are already there.
        const int first = int(Mapping().m_Systems.size());
        for (int k = 0; k < 4; ++k)
        {
            // Chunks 8 texels wide sit 7 apart, so neighbours share one border line: columns 0 to
            // 7 and 7 to 14. All four name the next free atlas index, which AddAtlas fills after
            // the loop, so no atlas may be added in between.
            AddSystem(10 + k, int(Mapping().m_SystemAtlases.size()), (k % 2) * 7, (k / 2) * 7, false, 8, 8, 4);
            // The chunks share one renderer ID, as they belong to the same terrain. It has to be
            // set before the lookup is rebuilt below.
            Mapping().m_Renderers.back().renderer.instanceID = 7000;
        }
        Mapping().RebuildLookup();
        EnlightenTerrainChunksInformation chunks;
        chunks.firstSystemId = first;
        chunks.numChunksInX = 2;
        chunks.numChunksInY = 2;
        Mapping().m_TerrainChunks.push_back(chunks);
        AddAtlas(first, 16);
    }
    static std::vector<ColorRGBA32> Pixels(Texture2D& texture)
    {
        std::vector<ColorRGBA32> pixels(size_t(texture.GetDataWidth()) * size_t(texture.GetDataHeight()));
        EXPECT_TRUE(texture.GetPixels32(0, pixels.data(), int64_t(pixels.size())));
        return pixels;
    }
    // Writes a running byte pattern, with the emissive texture 100 ahead of the albedo one. Values
    // wrap at 256. With base 1 the second texel starts at byte 4, so its red is 5 in the albedo
    // and 105 in the emissive texture.
    static void FillAlbedo(RadiosityData& data, const uint8_t base)
    {
        int32_t width = 0, height = 0;
        ASSERT_TRUE(data.GetAlbedoTextureSize(width, height));
        for (int32_t i = 0; i < width * height * 4; ++i)
        {
            data.GetAlbedoTextureData()[i] = uint8_t(base + i);
            data.GetEmissiveTextureData()[i] = uint8_t(base + 100 + i);
        }
    }

    // The debug texture; a request that fails gives its temporary memory
    // back (a texture made keeps engine allocations of its own).
    Texture2D* DebugTexture(const Hash128& system, const int32_t type)
    {
        const size_t before = TempBytes();
        Texture2D* const texture = manager->GetGIDebugTexture(system, type);
        if (texture == nullptr)
        {
            EXPECT_EQ(TempBytes(), before) << type;
        }
        return texture;
    }
    // The texels of a chunked or plain request, with the temporary memory
    // back where it was.
    bool Fill(const Hash128& system, const int32_t type, std::vector<ColorRGBA32>& texels)
    {
        // The vector's size is passed as the room available, so a caller picks a fitting or a too
        // small buffer by resizing it. The memory check holds for failed requests too.
        const size_t before = TempBytes();
        const bool filled = manager->FillGIDebugTexels(system, type, texels.data(), int64_t(texels.size()));
        EXPECT_EQ(TempBytes(), before) << type;
        return filled;
    }

    ScriptMapper* mapper = nullptr;
};

// The tests own the textures they ask for. Engine objects have to go through DestroyObjectNow
// rather than delete, so the smart pointer gets this deleter.
struct DestroyTexture
{
    void operator()(Texture2D* texture) const
    {
        if (texture != nullptr)
            DestroyObjectNow(texture);
    }
};
using TexturePtr = std::unique_ptr<Texture2D, DestroyTexture>;
} // namespace

TEST_F(GIDebugTexturesTest, TexturesHaveTheSizesAndTexelsOfTheirType)
{
    AddSystem(0, 0, 0, 0, false, 8, 4, 10);
    AddAtlas(0);
    Load();
    Frame();
    // Expected sizes for a system with an 8 x 4 output. Types 1 and 2 are 4 x 2, type 3 has the
    // output's size, and type 7 puts 10 entries into 3 x 4 texels with two to spare. A size of 0 x
    // 0 stands for a type that gives no texture.
    const struct
    {
        int32_t type;
        int32_t width;
        int32_t height;
    } sizes[] = {{1, 4, 2}, {2, 4, 2}, {3, 8, 4}, {4, 0, 0}, {5, 0, 0}, {7, 3, 4}};
    RadiosityData* const data = manager->GetDataStore().FindSystemData(RadiosityHash(0));
    // Known bytes go in after the frame and before the requests, so the textures of types 1 and 2
    // can be checked byte for byte.
    FillAlbedo(*data, 1);
    for (const auto& each : sizes)
    {
        TexturePtr texture(DebugTexture(InputHash(0), each.type));
        if (each.width == 0)
        {
            EXPECT_EQ(texture, nullptr) << each.type;
            continue;
        }
        ASSERT_NE(texture, nullptr) << each.type;
        EXPECT_EQ(texture->GetDataWidth(), each.width) << each.type;
        EXPECT_EQ(texture->GetDataHeight(), each.height) << each.type;
        EXPECT_EQ(std::string(texture->GetName()), "Deroz GI textype:" + std::to_string(each.type) + " (" +
                                                       std::to_string(each.width) + "x" + std::to_string(each.height) +
                                                       ")");
        const std::vector<ColorRGBA32> pixels = Pixels(*texture);
        if (each.type == 1 || each.type == 2)
        {
            // FillAlbedo ran with base 1, so the albedo starts at 1 and the emissive texture at
            // 101.
            const uint8_t first = each.type == 1 ? 1 : 101;
            EXPECT_EQ(pixels[0].r, first);
            EXPECT_EQ(pixels[1].r, uint8_t(first + 4)) << "bytes as they are";
            // Texel 7 is the last of 4 x 2, and its alpha is byte 7 * 4 + 3 = 31, the end of the
            // 32 bytes.
            EXPECT_EQ(pixels[7].a, uint8_t(first + 31));
        }
        if (each.type == 7)
        {
            for (size_t i = 0; i < 10; ++i)
                EXPECT_EQ(pixels[i].a, 255) << i;
            // Entry 3 of 10 has a red of 3 / 10. The ten entries are opaque, and the two texels
            // left over at the end are clear.
            EXPECT_EQ(pixels[3].r, ColorRGBA32(ColorRGBAf(0.3f, 0, 0, 1)).r);
            EXPECT_EQ(pixels[10], ColorRGBA32(0, 0, 0, 0));
            EXPECT_EQ(pixels[11], ColorRGBA32(0, 0, 0, 0));
        }
        if (each.type == 3)
        {
            EXPECT_EQ(pixels[0].a, 255) << "the solved irradiance";
        }
    }
    EXPECT_EQ(DebugTexture(Key(77), 1), nullptr) << "no such system";
    // Exactly the 3 x 4 texels that type 7 needs.
    std::vector<ColorRGBA32> texels(12);
    EXPECT_TRUE(Fill(InputHash(0), 7, texels));
    texels.resize(5);
    EXPECT_FALSE(Fill(InputHash(0), 1, texels)) << "4 x 2 texels do not fit in 5";
    EXPECT_FALSE(Fill(Key(77), 7, texels));
}

TEST_F(GIDebugTexturesTest, ATerrainGridMakesOneTexture)
{
    AddTerrain();
    Load();
    Frame();
    // A chunk whose system is unknown fails the whole request.
    const Hash128 chunk3 = Mapping().m_Systems[3].inputSystemHash;
    // The request names chunk 0, which is still known. Its texture covers the whole grid, so one
    // unknown chunk has to make it fail, and DebugTexture checks that the temporary memory is
    // given back.
    Mapping().m_Systems[3].inputSystemHash = Key(99);
    EXPECT_EQ(DebugTexture(InputHash(10), 1), nullptr);
    Mapping().m_Systems[3].inputSystemHash = chunk3;
    // The bases 0, 50, 100 and 150 make the first red value of a chunk tell which chunk it is.
    for (int k = 0; k < 4; ++k)
        FillAlbedo(*manager->GetDataStore().FindSystemData(RadiosityHash(10 + k)), uint8_t(k * 50));
    for (const int32_t type : {1, 2, 7})
    {
        TexturePtr texture(DebugTexture(InputHash(10), type));
        ASSERT_NE(texture, nullptr) << type;
        // The size of one chunk's part: four entries fill 2 x 2 texels for type 7, and types 1 and
        // 2 have 4 x 4 per chunk. The grid is two chunks wide, so the texture is 4 or 8 texels
        // wide.
        const int32_t chunk = type == 7 ? 2 : 4;
        EXPECT_EQ(texture->GetDataWidth(), 2 * chunk) << type;
        if (type != 1)
            continue;
        // The rows are 8 texels long. Chunk 2 therefore starts at row 4, index 4 * 8 = 32, and
        // chunk 3 four columns further, at 36.
        const std::vector<ColorRGBA32> pixels = Pixels(*texture);
        EXPECT_EQ(pixels[0].r, 0);
        EXPECT_EQ(pixels[4].r, 50) << "chunk 1 at column 1";
        EXPECT_EQ(pixels[size_t(4 * 8)].r, 100) << "chunk 2 at row 1";
        EXPECT_EQ(pixels[size_t(4 * 8 + 4)].r, 150);
    }
    for (const int32_t type : {3})
    {
        TexturePtr texture(DebugTexture(InputHash(10), type));
        ASSERT_NE(texture, nullptr);
        // Two chunks of 8 with one shared line: 8 + 8 - 1 = 15.
        EXPECT_EQ(texture->GetDataWidth(), 15) << "shared border texels";
        EXPECT_EQ(texture->GetDataHeight(), 15);
    }
}

TEST_F(GIDebugTexturesTest, KeysFollowTheirCounters)
{
    AllowRenderTextures();
    AddSystem(0, 0, 0, 0);
    AddAtlas(0);
    Load();
    Frame();
    // The type and the system are both part of the key. InputHash(1) has no system in this
    // mapping, and its key still has to differ.
    const Hash128 irradiance = manager->GetGIDebugTextureKey(InputHash(0), 3);
    const Hash128 albedo = manager->GetGIDebugTextureKey(InputHash(0), 1);
    EXPECT_NE(irradiance, albedo);
    EXPECT_NE(manager->GetGIDebugTextureKey(InputHash(1), 3), irradiance);

    // The second frame uploads new irradiance, which changes the key of type 3. No material has
    // changed, so the albedo key has to stay.
    Frame();
    EXPECT_NE(manager->GetGIDebugTextureKey(InputHash(0), 3), irradiance) << "atlas textures were uploaded";
    EXPECT_EQ(manager->GetGIDebugTextureKey(InputHash(0), 1), albedo) << "no albedo was sent";

    // The kit solves on its worker: a frame uploads the solve of the one before.
    Kit().SetUpdateCounterOfEveryObject(0);
    Kit().FlushCommands();
    Frame();
    // Read after one more frame, so that an earlier solve waiting to be uploaded is already part
    // of this key. The next frame then has nothing left that could change it.
    const Hash128 uploaded = manager->GetGIDebugTextureKey(InputHash(0), 3);
    Frame();
    EXPECT_EQ(manager->GetGIDebugTextureKey(InputHash(0), 3), uploaded) << "nothing solved, nothing uploaded";

    // Dirty materials are sent again on the next frame, and that changes the albedo key, which had
    // held since the start of the test.
    manager->MarkAllMaterialsDirty();
    Frame();
    EXPECT_NE(manager->GetGIDebugTextureKey(InputHash(0), 1), albedo);
}

TEST_F(GIDebugTexturesTest, TheViewWithoutATargetTouchesNothing)
{
    GIDebugView::Create();
    ASSERT_TRUE(GIDebugView::Exists());
    // Creating the view installs the camera hook. Destroying it has to take the hook out again, or
    // cameras would go on calling into a view that no longer exists.
    EXPECT_EQ(GetCameraRenderHooks().updateRealtimeGI, &UpdateGIDebugViewAfterCamera);
    AddSystem(0, 0, 0, 0);
    AddAtlas(0);
    Load();
    Frame();
    GIDebugView& view = GIDebugView::Get();
    EXPECT_EQ(view.GetTextureType(), 3);
    // Clears the calls made by loading and by the frame, so that what is left in the log could
    // come from Update alone.
    device.ClearCalls();
    view.Update();
    EXPECT_EQ(view.GetTexture(), nullptr);
    EXPECT_EQ(view.GetTextureKey(), Hash128());
    EXPECT_TRUE(device.Calls().empty());
    GIDebugView::Destroy();
    EXPECT_FALSE(GIDebugView::Exists());
    EXPECT_EQ(GetCameraRenderHooks().updateRealtimeGI, nullptr);
}

TEST_F(GIDebugTexturesTest, StepsWrapThroughTheScenesRenderers)
{
    Deroz::GameObject* const first = MakeGameObject("first", {EmissiveRenderer::kClassID}, true);
    Deroz::GameObject* const second = MakeGameObject("second", {EmissiveRenderer::kClassID}, true);
    AddSystem(0, 0, 0, 0);
    AddSystem(1, 0, 8, 0);
    Mapping().m_Renderers[0].renderer.instanceID = ComponentOf<EmissiveRenderer>(*first).GetInstanceID();
    Mapping().m_Renderers[1].renderer.instanceID = ComponentOf<EmissiveRenderer>(*second).GetInstanceID();
    AddAtlas(0);
    Load();
    GIDebugView::Create();
    GIDebugView& view = GIDebugView::Get();
    // The view starts at index 0, so the first step already lands on the second renderer. A step
    // sets index, target and system key together, and the test compares them with one another.
    view.Step(1);
    EXPECT_EQ(view.GetIndex(), 1);
    EXPECT_EQ(view.GetTarget(), ComponentOf<EmissiveRenderer>(*second).GetInstanceID());
    EXPECT_EQ(view.GetSystemKey(), InputHash(1));
    view.Step(1);
    EXPECT_EQ(view.GetIndex(), 0) << "from the last back to the first";
    EXPECT_EQ(view.GetSystemKey(), InputHash(0));
    // Stepping back from 0 would give -1; with two renderers it wraps to 1.
    view.Step(-1);
    EXPECT_EQ(view.GetIndex(), 1);
}

// A held texture stays while its key does; a new key replaces it (the old
// one destroyed first); the view's filter mode applies only while it draws.
TEST_F(GIDebugTexturesTest, TheViewKeepsItsTextureUntilTheKeyChanges)
{
    Deroz::GameObject* const gameObject = MakeGameObject("shown", {EmissiveRenderer::kClassID}, true);
    const int32_t target = ComponentOf<EmissiveRenderer>(*gameObject).GetInstanceID();
    AddSystem(0, 0, 0, 0);
    AddAtlas(0);
    Mapping().m_Renderers[0].renderer.instanceID = target;
    // The instance ID was changed by hand, so the lookup has to be rebuilt for the view's target
    // to be found.
    Mapping().RebuildLookup();
    Load();
    Frame();
    GIDebugView::Create();
    GIDebugView& view = GIDebugView::Get();
    view.SetTarget(target, InputHash(0));
    // Chosen to differ from the bilinear filter that the texture itself has, so a filter mode left
    // behind after the draw would show.
    view.SetFilterMode(kTexFilterTrilinear);
    device.ClearCalls();
    view.Update();
    Texture2D* const held = view.GetTexture();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetSettings().m_FilterMode, kTexFilterBilinear) << "given back after the draw";
    EXPECT_FALSE(device.CallsNamed("SetViewport").empty()) << "the texture reached the device";
    // The ID is kept because held dangles once the texture is replaced, and a new texture could
    // even land at the same address. Comparing IDs avoids both problems.
    const int32_t heldID = held->GetInstanceID();

    view.Update();
    EXPECT_EQ(view.GetTexture(), held) << "same key, same texture";

    // Another frame uploads new irradiance. That changes the key of type 3, the view's default
    // type, and so forces a new texture.
    Frame();
    view.Update();
    ASSERT_NE(view.GetTexture(), nullptr);
    EXPECT_NE(view.GetTexture()->GetInstanceID(), heldID);
    EXPECT_EQ(Object::IDToPointer(heldID), nullptr) << "the replaced texture is gone";
    // The stored key has to be the manager's current one, or the next Update would replace the
    // texture again for no reason.
    EXPECT_EQ(view.GetTextureKey(), manager->GetGIDebugTextureKey(InputHash(0), 3));
}

// A mesh renderer's target: its bounds in wire lines, then the texture.
TEST_F(GIDebugTexturesTest, AMeshRendererTargetShowsItsBounds)
{
    Deroz::GameObject* const gameObject = MakeGameObject("crate", {MeshRenderer::kClassID}, true);
    const int32_t target = ComponentOf<MeshRenderer>(*gameObject).GetInstanceID();
    AddSystem(0, 0, 0, 0);
    AddAtlas(0);
    Mapping().m_Renderers[0].renderer.instanceID = target;
    Mapping().RebuildLookup();
    Load();
    Frame();
    GIDebugView::Create();
    GIDebugView::Get().SetTarget(target, InputHash(0));
    // Cleared after the target is set, so the first ImmediateBegin in the log is the first one
    // Update makes. It has to be the line list of the bounds, which are drawn before the texture.
    device.ClearCalls();
    GIDebugView::Get().Update();
    ASSERT_FALSE(device.CallsNamed("ImmediateBegin").empty());
    EXPECT_EQ(device.CallsNamed("ImmediateBegin")[0], "ImmediateBegin(" + std::to_string(kPrimitiveLines) + ", ptr)");
    EXPECT_EQ(device.CallsNamed("ImmediateVertex").size(), 24u + 8u) << "the box's 12 lines, then the texture";
    EXPECT_FALSE(device.CallsNamed("SetViewport").empty());
}
