/*
 * Recolours an image each frame along a sine of game time, and writes one fixed error text to the
 * debug log on request.
 */
#include "Game/Framework/SmallComponents.h"

#include <cmath>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Graphics/Image.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::framework
{
void ColorPulse::Update()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    // The sine's -1 to 1 becomes 0 to 1: at time 0 the factor is 0.5, halfway between the colours.
    const float factor = (std::sin(DerozEngine::Time::get_time()) + 1.0f) * 0.5f;
    NullCheck(GetComponent<DerozEngine::UI::Image>())->set_color(DerozEngine::Color::Lerp(colorA, colorB, factor));
}

void ErrorReporter::Report()
{
    DerozEngine::Debug::LogError(System::String::NewUtf8(kErrorReportText));
}
} // namespace game::framework
