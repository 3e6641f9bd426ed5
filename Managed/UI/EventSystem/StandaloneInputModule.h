#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/UI/EventSystem/PointerInputModule.h"

namespace System
{
class String;
}

namespace DerozEngine::EventSystems
{
// The input module for touches, the mouse and keyboard or gamepad
// navigation. Touches take precedence: in a frame with touches the mouse is
// not processed.
class StandaloneInputModule final : public PointerInputModule
{
    DEROZ_MANAGED_CLASS()

public:
    // Obsolete; always Mouse.
    enum class InputMode : int32_t
    {
        Mouse = 0,
        Buttons = 1,
    };

    // Field initialisers.
    void Construct();

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void ActivateModule() override;
    void DeactivateModule() override;
    void Process() override;

    // Update-selected to the selection; its used flag.
    bool SendUpdateEventToSelectedObject();
    // Submit and cancel on their buttons' presses; the used flag.
    bool SendSubmitEventToSelectedObject();
    // A navigation move, repeating while held: at once, after the repeat
    // delay, then at the actions-per-second rate.
    bool SendMoveEventToSelectedObject();
    // False when there were no touches.
    bool ProcessTouchEvents();
    void ProcessMouseEvent();
    void ProcessMouseEvent(int32_t id);
    void ProcessMousePress(MouseButtonEventData* data);

    InputMode get_inputMode() const { return InputMode::Mouse; }
    bool get_allowActivationOnMobileDevice() const { return m_ForceModuleActive; }
    void set_allowActivationOnMobileDevice(const bool value) { m_ForceModuleActive = value; }
    bool get_forceModuleActive() const { return m_ForceModuleActive; }
    void set_forceModuleActive(const bool value) { m_ForceModuleActive = value; }
    float get_inputActionsPerSecond() const { return m_InputActionsPerSecond; }
    void set_inputActionsPerSecond(const float value) { m_InputActionsPerSecond = value; }
    float get_repeatDelay() const { return m_RepeatDelay; }
    void set_repeatDelay(const float value) { m_RepeatDelay = value; }
    System::String* get_horizontalAxis() const { return m_HorizontalAxis; }
    void set_horizontalAxis(System::String* value) { m_HorizontalAxis = value; }
    System::String* get_verticalAxis() const { return m_VerticalAxis; }
    void set_verticalAxis(System::String* value) { m_VerticalAxis = value; }
    System::String* get_submitButton() const { return m_SubmitButton; }
    void set_submitButton(System::String* value) { m_SubmitButton = value; }
    System::String* get_cancelButton() const { return m_CancelButton; }
    void set_cancelButton(System::String* value) { m_CancelButton = value; }

    // Registered fields, in declaration order.
    float m_PrevActionTime;
    Vector2 m_LastMoveVector;
    int32_t m_ConsecutiveMoveCount;
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    System::String* m_HorizontalAxis;
    System::String* m_VerticalAxis;
    System::String* m_SubmitButton;
    System::String* m_CancelButton;
    float m_InputActionsPerSecond;
    float m_RepeatDelay;
    bool m_ForceModuleActive;

    // The input manager's default axis and button names.
    static constexpr const char* kHorizontalAxisName = "Horizontal";
    static constexpr const char* kVerticalAxisName = "Vertical";
    static constexpr const char* kSubmitButtonName = "Submit";
    static constexpr const char* kCancelButtonName = "Cancel";
    static constexpr const char* kInputModeObsoleteText =
        "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.";
    static constexpr const char* kAllowActivationObsoleteText =
        "allowActivationOnMobileDevice has been deprecated. Use forceModuleActive instead (DerozUpgradable) -> "
        "forceModuleActive";

private:
    Vector2 GetRawMoveVector();
};
} // namespace DerozEngine::EventSystems
