#pragma once

#include <cstdint>

#include "Managed/Engine/Objects/MonoBehaviour.h"

struct ManagedImage;

namespace System
{
class String;
}

namespace DerozSample
{
// An OnGUI panel of the immediate-mode controls: an area with a label, a row
// of a button and a toggle and a text field placed by automatic layout, and a
// group holding a slider and a texture drawn under a scaled GUI matrix. Reports "GUIProbe text <text>" whenever the
// field's text changes and "GUIProbe button" for a click.
class GUIProbe final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Start();
    void OnGUI();

    System::String* m_Text;
    float m_Slider;
    bool m_Toggle;
};

void RegisterGUIProbe(ManagedImage* image);
} // namespace DerozSample
