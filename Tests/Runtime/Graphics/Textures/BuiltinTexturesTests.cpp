#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "TextureTestSupport.h"

namespace
{
class BuiltinTexturesTest : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        ResetBuiltinTexturesForTests();
        for (BuiltinTextureEntry& slot : device.GetBuiltinParamValues().textures)
            slot = BuiltinTextureEntry{0, 0, kTexDimAny, -1};
    }
    void TearDown() override
    {
        ResetBuiltinTexturesForTests();
        TextureFixture::TearDown();
    }

    template <class T>
    T* Builtin(const char* name)
    {
        Object* const object = Object::IDToPointer(GetBuiltinTextureInstanceID(name));
        return object != nullptr ? static_cast<T*>(object) : nullptr;
    }
    const uint8_t* Pixels(const char* name) { return Builtin<Texture2D>(name)->GetTextureData()->GetData(); }
    const BuiltinTextureEntry& Slot(const int slot) { return device.GetBuiltinParamValues().textures[slot]; }
};

uint8_t ExpectedRotationByte(const float value)
{
    return uint8_t(std::fmin(std::fmax(0.5f * value + 0.5f, 0.0f), 1.0f) * 255.0f + 0.5f);
}
} // namespace

TEST_F(BuiltinTexturesTest, LookupTablesHoldTheirDefiningValues)
{
    GetGraphicsCaps().supportsTextureFormat[9] = 1;
    InitBuiltinTextures();

    // The first rotation comes from the first generator step, whose t is 0.
    const uint32_t w = 0x714ACB3Fu ^ (0x714ACB3Fu >> 19);
    const float angle = float(w & 0x7FFFFFu) * 1.192093e-7f * 6.28318530718f;
    const uint8_t* const rotation = Pixels("DerozRandomRotation");
    EXPECT_EQ(ExpectedRotationByte(std::cos(angle)), rotation[0]);
    EXPECT_EQ(ExpectedRotationByte(-std::sin(angle)), rotation[1]);
    EXPECT_EQ(ExpectedRotationByte(std::sin(angle)), rotation[2]);
    EXPECT_EQ(rotation[0], rotation[3]);

    const uint8_t* const halo = Pixels("DerozHalo");
    EXPECT_EQ(255, halo[32 * 64 + 32]);
    EXPECT_EQ(0, halo[0]);

    const uint8_t* const ramp = Pixels("DerozGrayscaleRamp");
    EXPECT_EQ(0x9A, ramp[(256 + 0x9A) * 4 + 2]);

    Texture2D* const attenuation = GetAttenuationTexture();
    ASSERT_NE(nullptr, attenuation);
    EXPECT_EQ(9, int(attenuation->GetTextureFormat()));
    uint16_t first = 0;
    uint16_t last = 0;
    std::memcpy(&first, attenuation->GetTextureData()->GetData(), 2);
    std::memcpy(&last, attenuation->GetTextureData()->GetData() + 1023 * 2, 2);
    EXPECT_EQ(65535, first);
    EXPECT_EQ(7, last);
    EXPECT_EQ(kTexWrapClamp, attenuation->GetSettings().m_WrapMode);
}

TEST_F(BuiltinTexturesTest, EightBitTablesWithoutSixteenBitTextures)
{
    GetGraphicsCaps().supportsTextureFormat[9] = 0;
    InitBuiltinTextures();
    Texture2D* const attenuation = GetAttenuationTexture();
    ASSERT_NE(nullptr, attenuation);
    EXPECT_EQ(TextureFormat::Alpha8, attenuation->GetTextureFormat());
    EXPECT_EQ(255, attenuation->GetTextureData()->GetData()[0]);
    EXPECT_EQ(0, attenuation->GetTextureData()->GetData()[1023]);
    EXPECT_EQ(TextureFormat::Alpha8, Builtin<Texture2D>("DerozNHxRoughness")->GetTextureFormat());
}

TEST_F(BuiltinTexturesTest, SlotsAndDefaultsPointAtTheTextures)
{
    InitBuiltinTextures();
    struct Case
    {
        int slot;
        const char* name;
        int dimension;
    };
    const Case cases[] = {
        {0, "DerozWhite", 2},         {1, "DerozBlack", 2},           {2, "DerozRed", 2},
        {4, "DerozGrey", 2},          {6, "DerozGrayscaleRamp", 2},   {7, "DerozNormalMap", 2},
        {8, "DerozBlackCube", 4},     {14, "DerozBlack", 2},          {15, "DerozDitherMask3D", 3},
        {16, "DerozDitherMask2D", 2}, {17, "DerozRandomRotation", 2}, {18, "DerozNHxRoughness", 2},
        {19, "DerozBlackCube", 4},
    };
    for (const Case& c : cases)
    {
        const Texture* const texture = Builtin<Texture>(c.name);
        ASSERT_NE(nullptr, texture) << c.name;
        EXPECT_EQ(texture->GetTextureID(), Slot(c.slot).textureID) << c.slot;
        EXPECT_EQ(c.dimension, Slot(c.slot).assignedDimension) << c.slot;
    }
    EXPECT_EQ(0, Slot(20).textureID);
    EXPECT_EQ(61, Builtin<Texture>("DerozWhite")->GetHideFlags());
    EXPECT_TRUE(Builtin<Texture2D>("DerozRed")->HasMipMap());

    const TextureID default2D = Builtin<Texture>("DerozDefault2D")->GetTextureID();
    EXPECT_EQ(default2D, GetDefaultTextureID(kTexDim2D));
    EXPECT_EQ(default2D, GetDefaultTextureID(kTexDimAny));
    EXPECT_EQ(Builtin<Texture>("DerozDefault3D")->GetTextureID(), GetDefaultTextureID(kTexDim3D));
    EXPECT_EQ(Builtin<Texture>("DerozDefaultCube")->GetTextureID(), GetDefaultTextureID(kTexDimCube));
    EXPECT_EQ(0, GetDefaultTextureID(0));
    // The record of "any" was filled before its table entry.
    EXPECT_EQ(0, GetDefaultTexEnv(kTexDimAny).textureID);
    EXPECT_EQ(default2D, GetDefaultTexEnv(kTexDim2D).textureID);
    EXPECT_EQ(kTexDimAny, GetDefaultTexEnv(kTexDim2D).requiredDimension);
}

TEST_F(BuiltinTexturesTest, WithoutVolumeTexturesTheVolumeSlotsStayEmpty)
{
    GetGraphicsCaps().has3DTextures = false;
    InitBuiltinTextures();
    EXPECT_EQ(0, Slot(15).textureID);
    EXPECT_EQ(0, Slot(15).assignedDimension);
    EXPECT_EQ(0, GetDefaultTextureID(kTexDim3D));
    EXPECT_EQ(0, GetBuiltinTextureInstanceID("DerozDitherMask3D"));
    EXPECT_NE(0, GetBuiltinTextureInstanceID("DerozDitherMask2D"));
}

TEST_F(BuiltinTexturesTest, SecondInitCreatesNothing)
{
    InitBuiltinTextures();
    dynamic_array<Object*> before(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Texture::kClassID, before, false);
    const size_t uploads = device.Calls().size();
    InitBuiltinTextures();
    dynamic_array<Object*> after(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Texture::kClassID, after, false);
    EXPECT_EQ(before.size(), after.size());
    EXPECT_EQ(uploads, device.Calls().size());
}

TEST_F(BuiltinTexturesTest, DitherLayersSetOneMoreTexelPerStep)
{
    CreateDitherMaskTextures();
    const uint8_t* const mask = Pixels("DerozDitherMask2D");
    auto setInLayer = [&](const int layer)
    {
        int count = 0;
        for (int texel = 0; texel < 16; ++texel)
            count += mask[layer * 16 + texel] == 255;
        return count;
    };
    EXPECT_EQ(0, setInLayer(0));
    EXPECT_EQ(4, setInLayer(4));
    EXPECT_EQ(9, setInLayer(8));
    EXPECT_EQ(16, setInLayer(15));
    // Layer 4: the texels whose threshold is below 4.
    const int layer4[16] = {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
    for (int texel = 0; texel < 16; ++texel)
        EXPECT_EQ(layer4[texel] * 255, mask[4 * 16 + texel]) << texel;
    Texture3D* const volume = Builtin<Texture3D>("DerozDitherMask3D");
    ASSERT_NE(nullptr, volume);
    EXPECT_EQ(0, std::memcmp(mask, volume->GetData(), 256));
    EXPECT_EQ(kTexFilterNearest, volume->GetSettings().m_FilterMode);
}
