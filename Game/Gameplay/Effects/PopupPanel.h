#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class AnimationCurve;
namespace UI
{
class Text;
} // namespace UI
} // namespace DerozEngine

namespace game::gameplay
{
// A panel whose first child scales in along a curve each time it is shown.
class PopupPanel final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Wake: the label below it; the panel starts hidden.
    void Setup();
    // Shown with the text, the content growing from scale 0 to 1.
    void Show(System::String* value);
    // Hidden at once; the content's shrink starts unseen.
    void Hide();

    DerozEngine::AnimationCurve* scaleCurve;
    float scaleDuration;
    DerozEngine::UI::Text* label;
};
} // namespace game::gameplay
