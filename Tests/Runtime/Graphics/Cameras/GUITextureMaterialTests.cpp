/*
 * Draws GUI textures through the recording device and checks which material, passes and draw calls
 * result. DrawGUITexture uses the material it is given, or else a hidden one made from the shader
 * that the installed lookup returns. The fixture supplies that shader as a two-pass text shader
 * held in a global, so a test can take it away by removing the lookup.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/GUITexture.h"
#include "Runtime/Graphics/Cameras/GUITextureMaterial.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderAssetTestSupport.h"

namespace
{
#define GUI_MATERIAL_TEST_PASS                                                                                         \
    "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } "

Shader* gGUITextureTestShader = nullptr;

Shader* GUITextureTestShader()
{
    return gGUITextureTestShader;
}

class GUITextureMaterialTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // The default pass context lives from here to the end of the process.
        if (GetDefaultPassContextPtr() == nullptr)
        {
            RegisterDefaultPassContextInitCleanup();
            ExecuteInitializeCallbacks();
        }
        // The shader must exist before the lookup is installed, since the lookup simply returns
        // this pointer. The pass macro appears twice, and the call counts in the first test depend
        // on that.
        gGUITextureTestShader =
            NewShaderAsset("Shader \"Hidden/GUITexture\" { Properties { _MainTex (\"t\", 2D) = "
                           "\"white\" {} } SubShader { " GUI_MATERIAL_TEST_PASS GUI_MATERIAL_TEST_PASS "} }");
        SetGUITextureShaderLookup(&GUITextureTestShader);
        InstallGUITextureMaterialHooks();
    }
    // Hooks and lookup go first, so nothing can reach the shader once the base class tears down
    // the assets.
    void TearDown() override
    {
        SetGUITextureMaterialHooks(GUITextureMaterialHooks{});
        SetGUITextureShaderLookup(nullptr);
        gGUITextureTestShader = nullptr;
        Deroz::Material::CleanupClass();
        ShaderAssetTest::TearDown();
    }

    Texture2D* MakeTexture(const int width, const int height)
    {
        Texture2D* const texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, TextureFormat::RGBA32, 0, 1, -1));
        return texture;
    }
    static FastPropertyName MainTex()
    {
        FastPropertyName name;
        name.index = FastPropertyName::InternName("_MainTex");
        return name;
    }
    // The hidden materials made so far.
    static dynamic_array<Object*> HiddenMaterials()
    {
        dynamic_array<Object*> found(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::Material::kClassID, found, false);
        return found;
    }
};
} // namespace

TEST_F(GUITextureMaterialTest, TextureIsDrawnThroughEveryPassOfTheHiddenGUIMaterial)
{
    Texture2D* const first = MakeTexture(16, 16);
    Texture2D* const second = MakeTexture(32, 8);
    // Drops the calls recorded while the textures were created, leaving those of the two draws.
    scope.device.ClearCalls();
    DrawGUITexture(Rectf(0, 0, 16, 16), first, ColorRGBA32(255, 255, 255, 255), nullptr);
    DrawGUITexture(Rectf(0, 0, 16, 16), second, ColorRGBA32(255, 255, 255, 255), nullptr);

    // One material for both draws, hidden, showing the last texture.
    const dynamic_array<Object*> materials = HiddenMaterials();
    ASSERT_EQ(1u, materials.size());
    Deroz::Material& material = *static_cast<Deroz::Material*>(materials[0]);
    EXPECT_EQ(61, int(material.GetHideFlags()));
    EXPECT_EQ(gGUITextureTestShader, material.GetShader());
    // The shared material is given its texture anew for each draw, so it ends up holding the
    // second one.
    EXPECT_EQ(second, material.GetTexture(MainTex()));
    // Two passes per draw, each setting its programs and drawing the quad.
    EXPECT_EQ(4, scope.device.CountCalls("SetShadersThreadable"));
    // One chunk of vertices per draw, and each pass draws that same chunk again, hence a draw
    // count of 2.
    ASSERT_EQ(2u, scope.device.DynamicChunks().size());
    EXPECT_EQ(2, scope.device.DynamicChunks()[1]->drawCount);
}

TEST_F(GUITextureMaterialTest, AGivenMaterialIsDrawnAndNoShaderDrawsNothing)
{
    Texture2D* const texture = MakeTexture(16, 16);
    Deroz::Material* const given = Deroz::Material::CreateWithShader(gGUITextureTestShader, 0);
    DrawGUITexture(Rectf(0, 0, 16, 16), texture, ColorRGBA32(255, 255, 255, 255), given);
    // The texture is set on the caller's material, which still holds it after the draw.
    EXPECT_EQ(texture, given->GetTexture(MainTex()));

    // Without the built-in shader there is no GUI material: nothing is drawn.
    SetGUITextureShaderLookup(nullptr);
    // Removing the lookup is not enough if a GUI material already exists, as it could be used
    // again. The given material is spared because the test made it itself.
    for (Object* const object : HiddenMaterials())
        if (object != given)
            DestroyObjectNow(object);
    scope.device.ClearCalls();
    DrawGUITexture(Rectf(0, 0, 16, 16), texture, ColorRGBA32(255, 255, 255, 255), nullptr);
    // The call must simply return when it has neither a material nor a shader to make one from.
    EXPECT_EQ(0, scope.device.CountCalls("SetShadersThreadable"));
}
