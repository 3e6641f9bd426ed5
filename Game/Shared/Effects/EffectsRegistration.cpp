/*
 * Forwards to the panel's own RegisterMembers, so that a caller needs only this function's small
 * header and not the panel's class. GlowEffect's members are not registered from here.
 */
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
    gameplay::EffectDemoPanel::RegisterMembers();
}
} // namespace game
