#include "Game/Shared/Effects/EffectsRegistration.h"

#include "Game/Shared/Effects/EffectDemoPanel.h"
#include "Game/Shared/Effects/GlowEffect.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game
{
void RegisterEffectDemoPanelMembers()
{
    constexpr uint16_t kRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    using gameplay::EffectDemoPanel;
    ManagedClassBuilder(EffectDemoPanel::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(EffectDemoPanel, glow), kRunTime)
        .Field(DEROZ_FIELD(EffectDemoPanel, buttonStyle), kRunTime)
        .Field(DEROZ_FIELD(EffectDemoPanel, labelStyle), kRunTime)
        .Field(DEROZ_FIELD(EffectDemoPanel, skin))
        .Field(DEROZ_FIELD(EffectDemoPanel, page))
        .Field(DEROZ_FIELD(EffectDemoPanel, textureIndex2))
        .Field(DEROZ_FIELD(EffectDemoPanel, showAlternate))
        .Field(DEROZ_FIELD(EffectDemoPanel, textureIndex))
        .Field(DEROZ_FIELD(EffectDemoPanel, colourIndexMain))
        .Field(DEROZ_FIELD(EffectDemoPanel, colourIndexItem))
        .Field(DEROZ_FIELD(EffectDemoPanel, glowColourIndex))
        .Field(DEROZ_FIELD(EffectDemoPanel, shaderIndex))
        .Field(DEROZ_FIELD(EffectDemoPanel, shaders))
        .Field(DEROZ_FIELD(EffectDemoPanel, extraTexture))
        .Field(DEROZ_FIELD(EffectDemoPanel, floatA))
        .Field(DEROZ_FIELD(EffectDemoPanel, colourIndexShader))
        .Field(DEROZ_FIELD(EffectDemoPanel, floatB))
        .Field(DEROZ_FIELD(EffectDemoPanel, floatC))
        .Field(DEROZ_FIELD(EffectDemoPanel, textures))
        .Field(DEROZ_FIELD(EffectDemoPanel, pageTwoObjects))
        .Field(DEROZ_FIELD(EffectDemoPanel, pageOneObjects))
        .Method<&EffectDemoPanel::Construct>(".ctor")
        .Method<&EffectDemoPanel::Start>("Start", kMethodAttributePrivate)
        .Method<&EffectDemoPanel::Update>("Update", kMethodAttributePrivate)
        .Method<&EffectDemoPanel::OnGUI>("OnGUI", kMethodAttributePrivate)
        .Method<&EffectDemoPanel::ResetGlow>("ResetGlow")
        .Method<&EffectDemoPanel::ResetPageOne>("ResetPageOne")
        .Method<&EffectDemoPanel::ColourAt>("ColourAt", kPublicStatic)
        .Method<&EffectDemoPanel::Next>("Next", kPublicStatic);
}
} // namespace game
