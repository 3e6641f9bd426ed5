/*
 * Runs the managed rendering wrappers (materials, meshes, textures, sprites, drawing and blits)
 * against fakes bound to the names of the engine's internal calls. A test calls a wrapper, the
 * wrapper crosses into a fake, and the fake stores the arguments in s_Rendering or s_DrawTexture
 * for the test to compare. Some fakes also answer from s_Rendering, so a test has to put the
 * texture size or sprite border there before it calls the wrapper. The fixture binds the fakes
 * once for the suite and renews s_Rendering before each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Rendering/Graphics.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

using namespace DerozEngine;
using System::Collections::Generic::List;

namespace
{
// What the recording fakes of the rendering calls saw; reset per test.
struct RenderingCalls
{
    // Entries stand in call order. Comparing the whole vector also catches an extra call, not just
    // a missing one.
    std::vector<std::string> log;
    std::vector<int32_t> ids;
    Color colorSeen{};
    float floatSeen = 0.0f;
    // Starts at -1, which no element count can equal, so a call that never arrives is not mistaken
    // for one with count 0.
    int32_t countSeen = -1;
    // The two sizes and the border below are inputs: the test sets them and the fakes hand them
    // back.
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    Vector4 border{};
};
RenderingCalls s_Rendering;

// Property ids are the name's length plus 100: distinct for the names used here.
int32_t FakePropertyToID(System::String* name)
{
    // Null maps to -1, below the 100 that even an empty name gets. "_Mode" has 5 characters and
    // gives 105.
    return name == nullptr ? -1 : 100 + name->GetLength();
}
void FakeSetColor(Material*, const int32_t id, Color* color)
{
    // The colour is copied during the call, because the pointer may refer to a temporary of the
    // wrapper.
    s_Rendering.ids.push_back(id);
    s_Rendering.colorSeen = *color;
}
// Answers by writing through the pointer. The four components differ, so a mixed-up channel shows
// in the value the getter returns.
void FakeGetColor(Material*, const int32_t id, Color* color)
{
    s_Rendering.ids.push_back(id);
    *color = Color{0.25f, 0.5f, 0.75f, 1.0f};
}
void FakeSetFloat(Material*, const int32_t id, const float value)
{
    s_Rendering.ids.push_back(id);
    s_Rendering.floatSeen = value;
}

// The list arrives as a plain object and the cast is unchecked, so the argument must really be a
// List<Vector3>. Capacity and count are recorded apart to show that the list itself was passed and
// not a trimmed copy.
void FakeSetVertices(Mesh*, System::Object* list)
{
    // The engine reads the list's backing array and count in place.
    const List<Vector3>* const vertices = static_cast<List<Vector3>*>(list);
    s_Rendering.log.push_back("vertices capacity " + std::to_string(vertices->_items->Length()));
    s_Rendering.countSeen = vertices->_size;
}
System::Array* FakeExtractListData(System::Object* list)
{
    // Hands out the backing array itself, which is as long as the capacity. The number of valid
    // elements therefore has to travel separately, as the count given to FakeSetUVs.
    return list == nullptr ? nullptr : static_cast<List<Vector2>*>(list)->_items->AsArray();
}
void FakeSetUVs(Mesh*, System::Array* data, const int32_t channel, const int32_t dimension, const int32_t count)
{
    // Only the presence of the array is logged, which is enough to tell a null list from a filled
    // one.
    s_Rendering.log.push_back("uv channel " + std::to_string(channel) + " dim " + std::to_string(dimension) +
                              (data != nullptr ? " data" : " null"));
    s_Rendering.countSeen = count;
}

int32_t FakeTextureWidth(Texture*)
{
    // Width logs its call and height below does not, so reading both sizes adds one entry to the
    // log.
    s_Rendering.log.push_back("texture width");
    return s_Rendering.textureWidth;
}
int32_t FakeTextureHeight(Texture*)
{
    return s_Rendering.textureHeight;
}
int32_t FakeRenderTextureWidth(RenderTexture*)
{
    s_Rendering.log.push_back("render texture width");
    // A fixed value unrelated to textureWidth, so the result alone shows which of the two width
    // calls was reached.
    return 640;
}
// The colour array is ignored; only the block's position, size and mip level are recorded.
void FakeSetPixels(Texture2D*, const int32_t x, const int32_t y, const int32_t width, const int32_t height,
                   System::ArrayOf<Color>*, const int32_t miplevel)
{
    s_Rendering.log.push_back("block " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) +
                              "x" + std::to_string(height) + " mip " + std::to_string(miplevel));
}
RenderTexture* FakeGetTemporary(const int32_t width, const int32_t height, const int32_t depth,
                                const RenderTextureFormat format, const RenderTextureReadWrite readWrite,
                                const int32_t antiAliasing)
{
    s_Rendering.log.push_back("temporary " + std::to_string(width) + "x" + std::to_string(height) + " depth " +
                              std::to_string(depth) + " format " + std::to_string(static_cast<int32_t>(format)) +
                              " rw " + std::to_string(static_cast<int32_t>(readWrite)) + " aa " +
                              std::to_string(antiAliasing));
    // No texture is made, so a test can check the arguments but must not use the result.
    return nullptr;
}

void FakeGetBorder(Sprite*, Vector4* border)
{
    *border = s_Rendering.border;
}
// The engine's minimum size: the border's horizontal and vertical sums.
void FakeGetMinSize(Sprite* sprite, Vector2* size)
{
    // Goes back through the managed getter, which lands in FakeGetBorder. Both fakes must be bound
    // for this one to work.
    const Vector4 border = sprite->get_border();
    *size = Vector2{border.x + border.z, border.y + border.w};
}

// What the texture drawing and blit calls hand the engine.
InternalDrawTextureArguments s_DrawTexture{};
void FakeDrawTexture(InternalDrawTextureArguments* arguments)
{
    // Copied whole, so the test can read the arguments after the wrapper has returned.
    s_DrawTexture = *arguments;
}
void FakeBlitMaterial(Texture*, RenderTexture*, Material*, const int32_t pass, const bool setRenderTarget)
{
    s_Rendering.log.push_back("blit pass " + std::to_string(pass) + (setRenderTarget ? " target" : ""));
}

// Binds the fakes for the whole suite and gives each test an empty record.
class ManagedRenderingWrapperTests : public ::testing::Test
{
protected:
    // The runtime is started before the image is registered, and both come before the list classes
    // and the fakes that build on them.
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        // The class pointer is static and outlives this suite, so an instance that is already
        // registered in this process is left alone.
        if (List<Vector3>::s_Class == nullptr)
            RegisterManagedListInstance<Vector3>();
        if (List<Vector2>::s_Class == nullptr)
            RegisterManagedListInstance<Vector2>();
        // Each string picks the wrapper call that its fake answers. The fake's parameters must
        // match what the wrapper passes, since the binding goes by name.
        RegisterInternalCall("DerozEngine.Shader::PropertyToID", &FakePropertyToID);
        RegisterInternalCall("DerozEngine.Material::INTERNAL_CALL_SetColor", &FakeSetColor);
        RegisterInternalCall("DerozEngine.Material::INTERNAL_CALL_GetColor", &FakeGetColor);
        RegisterInternalCall("DerozEngine.Material::SetFloat", &FakeSetFloat);
        RegisterInternalCall("DerozEngine.Mesh::SetVerticesInternal", &FakeSetVertices);
        RegisterInternalCall("DerozEngine.Mesh::ExtractListData", &FakeExtractListData);
        RegisterInternalCall("DerozEngine.Mesh::SetUVsInternal", &FakeSetUVs);
        RegisterInternalCall("DerozEngine.Texture::Internal_GetWidth", &FakeTextureWidth);
        RegisterInternalCall("DerozEngine.Texture::Internal_GetHeight", &FakeTextureHeight);
        RegisterInternalCall("DerozEngine.RenderTexture::Internal_GetWidth", &FakeRenderTextureWidth);
        RegisterInternalCall("DerozEngine.RenderTexture::GetTemporary", &FakeGetTemporary);
        RegisterInternalCall("DerozEngine.Texture2D::SetPixels", &FakeSetPixels);
        RegisterInternalCall("DerozEngine.Sprite::INTERNAL_get_border", &FakeGetBorder);
        RegisterInternalCall("DerozEngine.Sprites.DataUtility::Internal_GetMinSize", &FakeGetMinSize);
        RegisterInternalCall("DerozEngine.Graphics::DrawTexture", &FakeDrawTexture);
        RegisterInternalCall("DerozEngine.Graphics::Internal_BlitMaterial", &FakeBlitMaterial);
    }

    // A fresh value also brings back the -1 of countSeen, which clearing the vectors alone would
    // not do.
    void SetUp() override { s_Rendering = RenderingCalls{}; }

    // Builds a list whose capacity and count differ, so a test can tell which of the two a wrapper
    // passed. NewList<Vector3>(16, 4) keeps a backing array of 16 with 4 elements in use.
    template <class T>
    static List<T>* NewList(const int32_t capacity, const int32_t count)
    {
        List<T>* const list = ManagedNew<List<T>>();
        list->Construct(capacity);
        for (int32_t index = 0; index < count; ++index)
            list->Add(T{});
        return list;
    }
};

TEST_F(ManagedRenderingWrapperTests, MaterialNameAndIdFormsReachTheSameCallWithTheSameId)
{
    Material* const material = ManagedNew<Material>();
    System::String* const name = System::String::NewUtf8("_Tint");
    // "_Tint" has 5 characters, so the fake gives 105, and the calls below must arrive with that
    // id in both forms.
    const int32_t id = Shader::PropertyToID(name);

    material->SetColor(name, Color{1.0f, 0.5f, 0.25f, 0.125f});
    EXPECT_EQ(s_Rendering.colorSeen.g, 0.5f) << "the colour crosses by address, unchanged";
    EXPECT_EQ(s_Rendering.colorSeen.a, 0.125f);
    material->SetColor(id, Color{});
    const Color read = material->GetColor(name);
    EXPECT_EQ(read.b, 0.75f) << "the getter returns what the engine wrote through the address";
    material->GetColor(id);
    // Four calls came in: set by name, set by id, get by name and get by id. A form that skipped
    // the lookup or made a second call would change the vector.
    EXPECT_EQ(s_Rendering.ids, (std::vector<int32_t>{id, id, id, id}));

    // The main colour goes through its property name.
    material->set_color(Color{});
    // This is the fifth id, hence back() and not a comparison of the whole vector.
    EXPECT_EQ(s_Rendering.ids.back(), FakePropertyToID(System::String::NewUtf8(Material::kMainColorPropertyName)));
}

TEST_F(ManagedRenderingWrapperTests, SetIntStoresTheValueAsAFloatProperty)
{
    Material* const material = ManagedNew<Material>();
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold. It lies halfway between
    // two floats and rounds to the even one, 16777216.
    material->SetInt(System::String::NewUtf8("_Mode"), 16777217);
    EXPECT_EQ(s_Rendering.ids, (std::vector<int32_t>{105}));
    EXPECT_EQ(s_Rendering.floatSeen, 16777216.0f) << "converted as a float would round it";
    material->SetInt(System::String::NewUtf8("_Mode"), -3);
    EXPECT_EQ(s_Rendering.floatSeen, -3.0f);
}

TEST_F(ManagedRenderingWrapperTests, MeshListSettersPassTheListItselfAndItsCount)
{
    Mesh* const mesh = ManagedNew<Mesh>();
    mesh->SetVertices(NewList<Vector3>(16, 4));
    EXPECT_EQ(s_Rendering.log, (std::vector<std::string>{"vertices capacity 16"}));
    EXPECT_EQ(s_Rendering.countSeen, 4) << "only the first count elements are the stream";

    s_Rendering.log.clear();
    mesh->SetUVs(1, NewList<Vector2>(8, 3));
    // The dimension follows from the element type: a Vector2 has two components.
    EXPECT_EQ(s_Rendering.log, (std::vector<std::string>{"uv channel 1 dim 2 data"}));
    EXPECT_EQ(s_Rendering.countSeen, 3);

    // A null list clears the channel instead of failing on its count.
    s_Rendering.log.clear();
    // The extraction fake returns null for a null list, which gives the " null" entry. countSeen
    // still held 3 from the call before, so the 0 must come from this one.
    mesh->SetUVs(0, nullptr);
    EXPECT_EQ(s_Rendering.log, (std::vector<std::string>{"uv channel 0 dim 2 null"}));
    EXPECT_EQ(s_Rendering.countSeen, 0);
}

TEST_F(ManagedRenderingWrapperTests, SetPixelsOfAMipLevelWritesThatLevelsWholeBlock)
{
    Texture2D* const texture = ManagedNew<Texture2D>();
    s_Rendering.textureWidth = 16;
    s_Rendering.textureHeight = 8;
    // Two colours are enough for each level, because the fake never reads the array.
    System::ArrayOf<Color>* const colors = System::ArrayOf<Color>::From(System::Array::New(ManagedClassOf<Color>(), 2));
    struct MipCase
    {
        int32_t miplevel;
        const char* block;
    };
    // The size is shifted right by the level and kept at 1 or more. Level 3 gives 16 >> 3 = 2 by 8
    // >> 3 = 1; level 4 gives 1 by 0, raised to 1. Level 33 shifts by 33 & 31 = 1 and gives 8x4.
    const MipCase cases[] = {
        {0, "block 0,0 16x8 mip 0"},
        {3, "block 0,0 2x1 mip 3"},
        {4, "block 0,0 1x1 mip 4"},
        {33, "block 0,0 8x4 mip 33"}, // the shift uses the low five bits
    };
    for (const MipCase& mip : cases)
    {
        s_Rendering.log.clear();
        texture->SetPixels(colors, mip.miplevel);
        // Entry 0 is the width query and entry 1 the block. The assertion stops the test before a
        // short log is indexed.
        ASSERT_EQ(s_Rendering.log.size(), 2u);
        EXPECT_EQ(s_Rendering.log[1], mip.block) << "mip " << mip.miplevel;
    }
}

TEST_F(ManagedRenderingWrapperTests, RenderTextureSizeAndTemporaryDefaults)
{
    // Held as a Texture pointer on purpose, so that the size query has to go through the virtual
    // override.
    Texture* const texture = ManagedNew<RenderTexture>();
    EXPECT_EQ(texture->get_width(), 640);
    EXPECT_EQ(s_Rendering.log, (std::vector<std::string>{"render texture width"}))
        << "the override reaches the render-texture call, never the generic one";

    s_Rendering.log.clear();
    // The two arguments left out arrive as read-write mode 0 and anti-aliasing 1.
    RenderTexture::GetTemporary(64, 32, 24, RenderTextureFormat::ARGB32);
    EXPECT_EQ(s_Rendering.log, (std::vector<std::string>{"temporary 64x32 depth 24 format 0 rw 0 aa 1"}));
}

TEST_F(ManagedRenderingWrapperTests, MinSizeOfASpriteIsItsBorderSums)
{
    Sprite* const sprite = ManagedNew<Sprite>();
    // x + z = 2 + 4 = 6 is the width and y + w = 3 + 5 = 8 the height.
    s_Rendering.border = Vector4{2.0f, 3.0f, 4.0f, 5.0f};
    const Vector2 size = Sprites::DataUtility::GetMinSize(sprite);
    EXPECT_EQ(size.x, 6.0f);
    EXPECT_EQ(size.y, 8.0f);
}
TEST_F(ManagedRenderingWrapperTests, TextureDrawingAndBlitsFillTheirDefaults)
{
    Material* const material = ManagedNew<Material>();
    // SetUp does not touch this record, so it is cleared here before the first draw.
    s_DrawTexture = InternalDrawTextureArguments{};
    // The short form has to fill in the rest: the whole texture as source (0, 0, 1, 1), no
    // borders, and 128 for the colour channels checked below.
    Graphics::DrawTexture(Rect{1.0f, 2.0f, 30.0f, 40.0f}, nullptr, material);
    EXPECT_EQ(s_DrawTexture.screenRect.m_Width, 30.0f);
    EXPECT_EQ(s_DrawTexture.sourceRect.m_XMin, 0.0f);
    EXPECT_EQ(s_DrawTexture.sourceRect.m_YMin, 0.0f);
    EXPECT_EQ(s_DrawTexture.sourceRect.m_Width, 1.0f);
    EXPECT_EQ(s_DrawTexture.sourceRect.m_Height, 1.0f);
    EXPECT_EQ(
        s_DrawTexture.leftBorder + s_DrawTexture.rightBorder + s_DrawTexture.topBorder + s_DrawTexture.bottomBorder, 0);
    EXPECT_EQ(s_DrawTexture.color.r, 128);
    EXPECT_EQ(s_DrawTexture.color.a, 128);
    EXPECT_EQ(s_DrawTexture.mat, material);

    // Four different numbers, so that two swapped borders cannot pass. The order is left, right,
    // top, bottom.
    Graphics::DrawTexture(Rect{}, nullptr, 1, 2, 3, 4, nullptr);
    EXPECT_EQ(s_DrawTexture.leftBorder, 1);
    EXPECT_EQ(s_DrawTexture.rightBorder, 2);
    EXPECT_EQ(s_DrawTexture.topBorder, 3);
    EXPECT_EQ(s_DrawTexture.bottomBorder, 4);

    // Without a pass the wrapper sends -1. Both forms set the render target, hence the suffix on
    // both entries.
    Graphics::Blit(nullptr, nullptr, material);
    Graphics::Blit(nullptr, nullptr, material, 2);
    EXPECT_EQ(s_Rendering.log, (std::vector<std::string>{"blit pass -1 target", "blit pass 2 target"}));
}
} // namespace
