/*
 * Runs the real GlowEffect against a recording device, to check the order of its blits, the sizes
 * of its intermediate textures and the return of every temporary to the pool. The registered
 * functions write textures, blits, material properties and enable calls into s_Glow and its
 * neighbours, which SetUp clears before each test. Most tests configure the effect, call Process
 * for one frame and then read the blit list as a chain in which each pass reads what the one
 * before it wrote. Others call Start, OnPreRender or OnDisable directly.
 */
#include <map>
#include <string>
#include <vector>

#include "Game/Shared/Effects/GlowEffect.h"
#include "GameplayTestSupport.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Runtime/Mono/InternalCalls.h"

namespace
{
using game::gameplay::GlowEffect;

// What the stand-ins of the temporary pool, the blits and the material calls
// saw: each blit with the blur spread set when it ran.
struct GlowDevice
{
    struct Size
    {
        int32_t width;
        int32_t height;
        int32_t depth;
    };
    // A snapshot taken at the moment of the blit. The effect changes the spread between passes, so
    // reading the property afterwards would only show the last value.
    struct Blit
    {
        DerozEngine::Texture* source;
        DerozEngine::RenderTexture* destination;
        DerozEngine::Material* material;
        float spread;
    };
    // Sizes stay here after a texture is released, so tests can check them once the frame is over.
    std::map<DerozEngine::RenderTexture*, Size> textures;
    // In the order of request, which lets a test find the glow render at index 0 and the latest
    // intermediate at the back.
    std::vector<DerozEngine::RenderTexture*> taken;
    std::vector<DerozEngine::RenderTexture*> released;
    std::vector<Blit> blits;
    std::map<std::string, int32_t> propertyIds;
    // Keyed by property id alone, not by material: a later set on any material replaces the value.
    std::map<int32_t, DerozEngine::Texture*> textureProperties;
    std::map<int32_t, float> floatProperties;
    DerozEngine::Color color{};

    // Zero when the textures taken have been given back. The subtraction is unsigned, so one
    // release too many gives a huge number and fails a comparison with zero as well.
    size_t Outstanding() const { return taken.size() - released.size(); }
    // Throws if the effect never asked for this property name, which fails the test instead of
    // reading a wrong slot.
    int32_t Id(const char* name) const { return propertyIds.at(name); }
};
GlowDevice s_Glow;

// Hands out a new object for each request and never reuses a released one, so pointers in the blit
// list stay unambiguous. Format, colour space and antialiasing are ignored.
DerozEngine::RenderTexture* FakeGetTemporary(const int32_t width, const int32_t height, const int32_t depth,
                                             DerozEngine::RenderTextureFormat, DerozEngine::RenderTextureReadWrite,
                                             int32_t)
{
    auto* const texture = static_cast<DerozEngine::RenderTexture*>(
        NodeGraphTest::MakeSceneObjectForTests(DerozEngine::RenderTexture::s_Class));
    s_Glow.textures[texture] = {width, height, depth};
    s_Glow.taken.push_back(texture);
    return texture;
}
// Only notes the release; the object stays usable, so tests can still compare it and look up its
// size.
void FakeReleaseTemporary(DerozEngine::RenderTexture* texture)
{
    s_Glow.released.push_back(texture);
}
int32_t FakeWidth(DerozEngine::RenderTexture* texture)
{
    return s_Glow.textures.at(texture).width;
}
int32_t FakeHeight(DerozEngine::RenderTexture* texture)
{
    return s_Glow.textures.at(texture).height;
}
// Finds the spread by name, since ids are given out in order of first use and aren't fixed. Gives
// 0 while the property is unknown or has no value yet.
float CurrentSpread()
{
    const auto found = s_Glow.propertyIds.find(GlowEffect::kSpreadProperty);
    return found == s_Glow.propertyIds.end() ? 0.0f : s_Glow.floatProperties[found->second];
}
// A copy without a material is recorded with a null material, which is how tests tell it from a
// blur or composite pass.
void FakeBlit(DerozEngine::Texture* source, DerozEngine::RenderTexture* destination)
{
    s_Glow.blits.push_back({source, destination, nullptr, 0.0f});
}
void FakeBlitMaterial(DerozEngine::Texture* source, DerozEngine::RenderTexture* destination,
                      DerozEngine::Material* material, int32_t, bool)
{
    s_Glow.blits.push_back({source, destination, material, CurrentSpread()});
}
// The first name gets id 1, the second id 2, and asking for the first again gives 1, because
// emplace leaves an existing entry alone. Ids stay stable until SetUp clears the map.
int32_t FakePropertyToID(System::String* name)
{
    const std::string text = NodeGraphTest::TextForTests(name);
    const auto inserted = s_Glow.propertyIds.emplace(text, static_cast<int32_t>(s_Glow.propertyIds.size()) + 1);
    return inserted.first->second;
}
void FakeSetTexture(DerozEngine::Material*, const int32_t id, DerozEngine::Texture* texture)
{
    s_Glow.textureProperties[id] = texture;
}
void FakeSetFloat(DerozEngine::Material*, const int32_t id, const float value)
{
    s_Glow.floatProperties[id] = value;
}
void FakeSetColor(DerozEngine::Material*, int32_t, DerozEngine::Color* color)
{
    s_Glow.color = *color;
}
// Binds the managed object so that it counts as a living engine object; the disabling test relies
// on op_Implicit being true for it before OnDisable.
void FakeCreateMaterial(DerozEngine::Material* self, DerozEngine::Shader*)
{
    NodeGraphTest::BindForTests(self);
}
// Serves both the active-in-hierarchy and the enabled query, so the effect sees itself as running
// whatever it has done to its enabled flag.
bool FakeTrue(DerozEngine::Object*)
{
    return true;
}
// One switch for all three capability queries. Tests can't tell from it which of them the effect
// asked.
bool s_DeviceSupports = true;
bool FakeSupports()
{
    return s_DeviceSupports;
}
bool FakeSupportsFormat(DerozEngine::RenderTextureFormat)
{
    return s_DeviceSupports;
}
// Every write of an enabled flag in order, by any behaviour. An empty list means that nobody
// touched it.
std::vector<bool> s_EnabledSet;
void FakeSetEnabled(DerozEngine::Object*, const bool value)
{
    s_EnabledSet.push_back(value);
}

// A glow effect over a 300 x 150 camera image.
class GlowEffectTest : public GameplayTest
{
protected:
    static void SetUpTestSuite()
    {
        GameplayTest::SetUpTestSuite();
        static bool registered = false;
        // This guard is separate from the base fixture's: the base registers the shared calls, and
        // this one adds the rendering calls once per process.
        if (registered)
            return;
        registered = true;
        // These names spell out the parameter types, and the function registered must take
        // matching arguments, since the name is all that ties the two together.
        RegisterInternalCall("DerozEngine.RenderTexture::GetTemporary(System.Int32,System.Int32,System.Int32,"
                             "DerozEngine.RenderTextureFormat,DerozEngine.RenderTextureReadWrite,System.Int32)",
                             &FakeGetTemporary);
        RegisterInternalCall("DerozEngine.RenderTexture::ReleaseTemporary(DerozEngine.RenderTexture)",
                             &FakeReleaseTemporary);
        RegisterInternalCall("DerozEngine.RenderTexture::Internal_GetWidth(DerozEngine.RenderTexture)", &FakeWidth);
        RegisterInternalCall("DerozEngine.RenderTexture::Internal_GetHeight(DerozEngine.RenderTexture)", &FakeHeight);
        RegisterInternalCall("DerozEngine.Graphics::Blit(DerozEngine.Texture,DerozEngine.RenderTexture)", &FakeBlit);
        RegisterInternalCall("DerozEngine.Graphics::Internal_BlitMaterial(DerozEngine.Texture,DerozEngine."
                             "RenderTexture,DerozEngine.Material,System.Int32,System.Boolean)",
                             &FakeBlitMaterial);
        RegisterInternalCall("DerozEngine.Shader::PropertyToID(System.String)", &FakePropertyToID);
        RegisterInternalCall("DerozEngine.Material::SetTexture(System.Int32,DerozEngine.Texture)", &FakeSetTexture);
        RegisterInternalCall("DerozEngine.Material::SetFloat(System.Int32,System.Single)", &FakeSetFloat);
        RegisterInternalCall("DerozEngine.Material::INTERNAL_CALL_SetColor(DerozEngine.Material,System.Int32,"
                             "DerozEngine.Color&)",
                             &FakeSetColor);
        RegisterInternalCall("DerozEngine.Material::Internal_CreateWithShader(DerozEngine.Material,DerozEngine.Shader)",
                             &FakeCreateMaterial);
        RegisterInternalCall("DerozEngine.GameObject::get_activeInHierarchy()", &FakeTrue);
        RegisterInternalCall("DerozEngine.Behaviour::get_enabled()", &FakeTrue);
        RegisterInternalCall("DerozEngine.Behaviour::set_enabled(System.Boolean)", &FakeSetEnabled);
        RegisterInternalCall("DerozEngine.SystemInfo::get_supportsRenderTextures()", &FakeSupports);
        RegisterInternalCall("DerozEngine.SystemInfo::get_supportsImageEffects()", &FakeSupports);
        RegisterInternalCall("DerozEngine.SystemInfo::SupportsRenderTextureFormat(DerozEngine.RenderTextureFormat)",
                             &FakeSupportsFormat);
    }

    void SetUp() override
    {
        GameplayTest::SetUp();
        // Has to come before the textures below are made, because their sizes are stored in
        // s_Glow.
        s_Glow = GlowDevice{};
        s_DeviceSupports = true;
        s_EnabledSet.clear();
        m_Glow = MakeComponent<GlowEffect>();
        // Called by hand to give the fields their starting values. The tests lean on these: seven
        // iterations, a spread of 0.25 and a divisor of 3.
        m_Glow->Construct();
        m_Source = FakeGetTemporary(300, 150, 24, {}, {}, 1);
        m_Destination = FakeGetTemporary(300, 150, 24, {}, {}, 1);
        // The source and destination belong to the caller, not to the effect. Forgetting them here
        // makes Outstanding start at zero, while their sizes remain in the texture map.
        s_Glow.taken.clear();
    }

    // The frame's image processing over a glow render taken as the
    // pre-render step takes it.
    void Process()
    {
        // In full-screen mode the source itself is blurred, so no glow render is made. Otherwise
        // it measures 300 / 3 by 150 / 3, that is 100 x 50, and is the first entry in taken.
        if (!m_Glow->fullScreen)
            m_Glow->glowTexture = FakeGetTemporary(300 / m_Glow->Divisor(), 150 / m_Glow->Divisor(), 16, {}, {}, 1);
        m_Glow->OnRenderImage(m_Source, m_Destination);
    }

    GlowEffect* m_Glow = nullptr;
    DerozEngine::RenderTexture* m_Source = nullptr;
    DerozEngine::RenderTexture* m_Destination = nullptr;
};

// Follows the default path as a chain: glow render, first pass, seven blurs, composite.
TEST_F(GlowEffectTest, SevenIterationsBlurTheGlowRenderSevenTimesAndCompositeIt)
{
    Process();
    DerozEngine::RenderTexture* const glowRender = s_Glow.taken[0];
    ASSERT_EQ(9u, s_Glow.blits.size()); // first pass, 7 blur passes, composite
    EXPECT_EQ(glowRender, s_Glow.blits[0].source);
    EXPECT_FLOAT_EQ(0.25f, s_Glow.blits[0].spread);
    for (size_t pass = 0; pass < 7; ++pass)
    {
        const GlowDevice::Blit& blit = s_Glow.blits[pass + 1];
        // Each blur must read what the pass before it wrote; a skipped or repeated buffer would
        // break the chain here.
        EXPECT_EQ(s_Glow.blits[pass].destination, blit.source) << pass;
        // The spread grows with the pass number: pass 0 gives 0, pass 1 gives 0.25 and pass 2
        // gives 0.5, each times that pass's weight.
        EXPECT_FLOAT_EQ(float(pass) * 0.25f * GlowEffect::kBlurWeights[pass], blit.spread) << pass;
    }
    const GlowDevice::Blit& composite = s_Glow.blits.back();
    EXPECT_EQ(s_Glow.blits[7].destination, composite.source);
    EXPECT_EQ(m_Destination, composite.destination);
    EXPECT_EQ(m_Glow->compositeMaterial, composite.material);
    // The composite blit has the blurred glow as its source, so the camera image has to reach the
    // shader as a texture property.
    EXPECT_EQ(m_Source, s_Glow.textureProperties.at(s_Glow.Id(GlowEffect::kSourceProperty)));
    // Every intermediate at a third of the screen, all back in the pool.
    for (DerozEngine::RenderTexture* const texture : s_Glow.taken)
    {
        EXPECT_EQ(100, s_Glow.textures.at(texture).width);
        EXPECT_EQ(50, s_Glow.textures.at(texture).height);
    }
    // The glow render, the target of the first pass and one target for each of the seven blurs: 1
    // + 1 + 7.
    EXPECT_EQ(9u, s_Glow.taken.size());
    EXPECT_EQ(0u, s_Glow.Outstanding());
    // The field must be cleared along with the release, or it would go on pointing at a texture
    // that is back in the pool.
    EXPECT_EQ(nullptr, m_Glow->glowTexture);
}

// The count is held between 0 and 10: 12 is stored as 10 and -1 as 0, while values inside the
// range, the limit 10 included, stay as they are.
TEST_F(GlowEffectTest, IterationsAreClampedAndNoneCompositesTheFirstPass)
{
    const std::pair<int32_t, int32_t> cases[] = {{12, 10}, {-1, 0}, {10, 10}, {4, 4}};
    for (const auto& [asked, stored] : cases)
    {
        m_Glow->SetIterations(asked);
        EXPECT_EQ(stored, m_Glow->get_Iterations()) << asked;
    }
    m_Glow->SetIterations(0);
    Process();
    // With no iterations the first pass still runs, and the composite reads its result directly.
    ASSERT_EQ(2u, s_Glow.blits.size());
    EXPECT_EQ(s_Glow.blits[0].destination, s_Glow.blits[1].source);
    EXPECT_EQ(m_Destination, s_Glow.blits[1].destination);
    EXPECT_EQ(0u, s_Glow.Outstanding());
}

// Expects four blits for one iteration: first pass, blur, plain copy, composite. The copy and the
// composite write to the same destination, so the copy has to come first or it would cover the
// glow.
TEST_F(GlowEffectTest, FullScreenBlursTheSourceAndCopiesItBeforeTheComposite)
{
    m_Glow->set_FullScreen(true);
    m_Glow->SetIterations(1);
    Process();
    ASSERT_EQ(4u, s_Glow.blits.size());
    EXPECT_EQ(m_Source, s_Glow.blits[0].source);
    EXPECT_EQ(nullptr, s_Glow.blits[2].material);
    EXPECT_EQ(m_Source, s_Glow.blits[2].source);
    EXPECT_EQ(m_Destination, s_Glow.blits[2].destination);
    EXPECT_EQ(m_Destination, s_Glow.blits[3].destination);
    EXPECT_EQ(0u, s_Glow.Outstanding());
}

// The divisor never drops below 1, which rules out a division by zero or a negative texture size.
TEST_F(GlowEffectTest, ADownsampleBelowOneCountsAsOne)
{
    for (const int32_t downsample : {0, -3})
    {
        m_Glow->set_Downsample(downsample);
        EXPECT_EQ(1, m_Glow->Divisor()) << downsample;
    }
    m_Glow->set_Downsample(0);
    m_Glow->SetIterations(1);
    Process();
    // With a divisor of 1 the intermediates keep the full width of 300.
    EXPECT_EQ(300, s_Glow.textures.at(s_Glow.taken.back()).width);
    EXPECT_EQ(0u, s_Glow.Outstanding());
}
// The pieces are checked in the order of the table's columns, and the first one missing decides
// the warning.
TEST_F(GlowEffectTest, TheSupportCheckDisablesTheEffectWithTheFirstMissingPiece)
{
    struct Case
    {
        bool replacement, composite, blur, camera, supported;
        const char* warning;
    };
    // The first two rows lack several pieces at once and so prove the order: with nothing present,
    // only the replacement shader is reported. The next three rows lack one piece each, and the
    // last lacks none.
    const Case cases[] = {
        {false, false, false, false, false, GlowEffect::kNoReplacementShaderText},
        {true, false, false, false, true, GlowEffect::kNoCompositeShaderText},
        {true, true, false, true, true, GlowEffect::kNoBlurShaderText},
        {true, true, true, false, true, GlowEffect::kNoCameraText},
        {true, true, true, true, false, GlowEffect::kUnsupportedText},
        {true, true, true, true, true, nullptr},
    };
    for (const Case& c : cases)
    {
        // Makes a new object of the given class when the piece is present and gives null when it
        // is missing.
        const auto piece = [](const bool present, ManagedClass* klass)
        { return present ? MakeSceneObject(klass) : nullptr; };
        m_Glow->glowReplacementShader =
            static_cast<DerozEngine::Shader*>(piece(c.replacement, DerozEngine::Shader::s_Class));
        m_Glow->compositeShader = static_cast<DerozEngine::Shader*>(piece(c.composite, DerozEngine::Shader::s_Class));
        m_Glow->blurShader = static_cast<DerozEngine::Shader*>(piece(c.blur, DerozEngine::Shader::s_Class));
        m_Glow->sourceCamera = static_cast<DerozEngine::Camera*>(piece(c.camera, DerozEngine::Camera::s_Class));
        s_DeviceSupports = c.supported;
        // All cases share one effect, so the record of enabled writes and the warnings have to be
        // emptied before each Start.
        s_EnabledSet.clear();
        GetFakeEngineLog().warnings.clear();
        m_Glow->Start();
        if (c.warning == nullptr)
        {
            EXPECT_TRUE(Warnings().empty());
            // With everything in place Start must leave the enabled flag untouched, not merely end
            // with it set to true.
            EXPECT_TRUE(s_EnabledSet.empty());
            continue;
        }
        ASSERT_EQ(1u, Warnings().size()) << c.warning;
        EXPECT_NE(std::string::npos, Warnings()[0].find(c.warning)) << Warnings()[0];
        // Exactly one write, and it turns the effect off.
        EXPECT_EQ((std::vector<bool>{false}), s_EnabledSet) << c.warning;
    }
}
// Gives the effect the objects it would hold in glow camera mode, switches it to full screen and
// runs one pre-render, which has to clean them up.
TEST_F(GlowEffectTest, FullScreenModeRemovesTheGlowCameraAtTheNextPreRender)
{
    auto* const cameraObject = static_cast<DerozEngine::GameObject*>(MakeSceneObject(DerozEngine::GameObject::s_Class));
    auto* const camera = static_cast<DerozEngine::Camera*>(MakeSceneObject(DerozEngine::Camera::s_Class));
    m_Glow->glowCameraObject = cameraObject;
    m_Glow->glowCamera = camera;
    // Taken after SetUp cleared the list, so it counts as one outstanding texture until
    // OnPreRender releases it.
    m_Glow->glowTexture = FakeGetTemporary(100, 50, 16, {}, {}, 1);
    // The alpha of 0 is deliberate input: the alpha of 0.8 found at the end can then come only
    // from the strength.
    m_Glow->set_GlowColour(DerozEngine::Color{0.5f, 0.25f, 1.0f, 0.0f});
    m_Glow->set_Strength(0.8f);
    m_Glow->set_FullScreen(true);

    m_Glow->OnPreRender();
    // The local pointer is still non-null; op_Implicit tells whether the engine object behind it
    // is alive, so false here means destroyed and not just forgotten.
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(cameraObject));
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(camera));
    EXPECT_EQ(nullptr, m_Glow->glowCameraObject);
    EXPECT_EQ(nullptr, m_Glow->glowTexture);
    EXPECT_EQ(0u, s_Glow.Outstanding());
    // The glow's tint takes the strength as its alpha.
    EXPECT_FLOAT_EQ(0.5f, s_Glow.color.r);
    EXPECT_FLOAT_EQ(0.25f, s_Glow.color.g);
    EXPECT_FLOAT_EQ(1.0f, s_Glow.color.b);
    EXPECT_FLOAT_EQ(0.8f, s_Glow.color.a);
}
// OnDisable has to free what the effect made itself. The test checks both that the objects are
// destroyed and that fields no longer point at them.
TEST_F(GlowEffectTest, DisablingDestroysTheMaterialsAndTheGlowCameraAndReleasesTheGlowTexture)
{
    // Zero iterations in full-screen mode is the shortest frame that still needs both materials.
    m_Glow->SetIterations(0);
    m_Glow->set_FullScreen(true);
    Process(); // creates both materials
    // Copies of the pointers are kept because OnDisable clears the fields, and the destroyed state
    // could not be checked through them afterwards.
    DerozEngine::Material* const blur = m_Glow->blurMaterial;
    DerozEngine::Material* const composite = m_Glow->compositeMaterial;
    ASSERT_TRUE(DerozEngine::Object::op_Implicit(blur));
    ASSERT_TRUE(DerozEngine::Object::op_Implicit(composite));
    auto* const cameraObject = static_cast<DerozEngine::GameObject*>(MakeSceneObject(DerozEngine::GameObject::s_Class));
    m_Glow->glowCameraObject = cameraObject;
    // Full-screen processing leaves no glow texture behind, so one is put in place for OnDisable
    // to release.
    m_Glow->glowTexture = FakeGetTemporary(100, 50, 16, {}, {}, 1);

    m_Glow->OnDisable();
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(blur));
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(composite));
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(cameraObject));
    EXPECT_EQ(nullptr, m_Glow->blurMaterial);
    EXPECT_EQ(nullptr, m_Glow->glowTexture);
    // Covers the intermediates of the processed frame as well as the glow texture added by hand.
    EXPECT_EQ(0u, s_Glow.Outstanding());
}
} // namespace
