#include "Game/Framework/ColorPulse.h"

#include <cmath>

#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Graphics/Image.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace game::framework
{
void ColorPulse::Update()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    const float factor = (std::sin(DerozEngine::Time::get_time()) + 1.0f) * 0.5f;
    NullCheck(GetComponent<DerozEngine::UI::Image>())->set_color(DerozEngine::Color::Lerp(colorA, colorB, factor));
}
} // namespace game::framework
