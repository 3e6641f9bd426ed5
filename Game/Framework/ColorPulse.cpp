/*
 * Fades the Image on the same object back and forth between two colours, driven by the engine's
 * time alone, so active pulses stay in step with each other.
 */
#include "Game/Framework/ColorPulse.h"

#include <cmath>

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Graphics/Image.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
void ColorPulse::Update()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    // Maps the sine from -1..1 to 0..1: time 0 gives 0.5, halfway between the colours, and a full
    // cycle takes 2 pi, about 6.28 s.
    const float factor = (std::sin(DerozEngine::Time::get_time()) + 1.0f) * 0.5f;
    NullCheck(GetComponent<DerozEngine::UI::Image>())->set_color(DerozEngine::Color::Lerp(colorA, colorB, factor));
}

void ColorPulse::RegisterMembers()
{
    ManagedClassBuilder members(ColorPulse::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, ColorPulse, colorA, colorB);
    members.Method<&ColorPulse::Update>("Update");
}
} // namespace game::framework
