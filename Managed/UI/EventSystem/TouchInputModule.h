#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/UI/EventSystem/PointerInputModule.h"

namespace DerozEngine::EventSystems
{
// The older touch-only module, kept for scenes that still hold it; without
// touch support it fakes a touch with the left mouse button.
class TouchInputModule final : public PointerInputModule
{
    DEROZ_MANAGED_CLASS()

public:
    // Field initialisers (the base's).
    void Construct() { PointerInputModule::Construct(); }

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void DeactivateModule() override;
    void Process() override;
    System::String* ToString() override;

    bool UseFakeInput();

    bool get_allowActivationOnStandalone() const { return m_ForceModuleActive; }
    void set_allowActivationOnStandalone(const bool value) { m_ForceModuleActive = value; }
    bool get_forceModuleActive() const { return m_ForceModuleActive; }
    void set_forceModuleActive(const bool value) { m_ForceModuleActive = value; }

    // Registered fields, in declaration order.
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    bool m_ForceModuleActive;

    static constexpr const char* kObsoleteText =
        "TouchInputModule is no longer required as Touch input is now handled in StandaloneInputModule.";
    static constexpr const char* kAllowActivationObsoleteText =
        "allowActivationOnStandalone has been deprecated. Use forceModuleActive instead (DerozUpgradable) -> "
        "forceModuleActive";

private:
    void FakeTouches();
};
} // namespace DerozEngine::EventSystems
