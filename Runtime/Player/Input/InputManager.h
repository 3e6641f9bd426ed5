#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Player/Input/InputAxis.h"
#include "Runtime/Player/Input/KeyCodes.h"

// One bit per key code. Codes outside the table are never set and test false.
class KeySet
{
public:
    bool Test(const int keyCode) const { return IsKeyCode(keyCode) && m_Bits.test(static_cast<size_t>(keyCode)); }
    void Set(const int keyCode) { m_Bits.set(static_cast<size_t>(keyCode)); }
    void Reset(const int keyCode) { m_Bits.reset(static_cast<size_t>(keyCode)); }
    void Clear() { m_Bits.reset(); }
    static bool IsKeyCode(const int keyCode) { return keyCode >= 0 && keyCode < kKeyCodeCount; }

private:
    std::bitset<kKeyCodeCount> m_Bits;
};

// The project-settings manager (context slot 1) that turns raw device state
// into named virtual axes and answers key, button, mouse and axis queries.
// The platform layer feeds it between frames; the player loop processes the
// axes once per frame and forgets the frame's transitions at its end. Main
// thread only.
class InputManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 13;
    static constexpr int kJoystickCount = 12; // joystick 0 combines all the others
    static constexpr int kJoystickAxisCount = 28;

    using AxisList = std::vector<InputAxis, STLLabelAllocator<InputAxis, MemoryLabel::Input>>;

    // The default axes and empty state.
    explicit InputManager(MemoryLabel label);

    // The 18 default axes.
    void Reset() override;
    // Forgets all input state.
    void CheckConsistency() override;
    int GetClassIDVirtual() const override { return kClassID; }
    void TransferBinaryWrite(BinaryWriteTransfer& transfer) override;
    void TransferBinaryRead(BinaryReadTransfer& transfer) override;
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override;
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override;
    void TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer) override;
    void TransferTypeTreeRead(TypeTreeReadTransfer& transfer) override;

    // Feeding, from the platform layer. Key codes outside the table are
    // ignored, as are joystick indices out of range.
    void SetKeyState(int keyCode, bool down);
    void SetJoystickAxis(int joystick, int axis, float value);
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    void SetScrollDelta(const Vector2f& delta) { m_ScrollDelta = delta; }

    // Per frame: combines the joysticks and updates every axis with the time
    // manager's delta time; then, at the end of the frame, forgets the
    // frame's transitions and deltas.
    void ProcessInput();
    void ResetFrameInput();
    // Every axis, key and joystick value back to rest.
    void ResetInputState();

    // The axis value and raw value with the largest magnitude among the axes
    // of that name (the earlier wins a tie); 0 when there is none.
    float GetAxis(const char* name) const;
    float GetAxisRaw(const char* name) const;
    // True when a key or button axis of that name had a key pressed this frame.
    bool GetButtonDown(const char* name) const;
    // Held or pressed this frame; pressed this frame; released this frame.
    bool GetKey(int keyCode) const { return m_HeldKeys.Test(keyCode) || m_PressedKeys.Test(keyCode); }
    bool GetKeyDown(int keyCode) const { return m_PressedKeys.Test(keyCode); }
    bool GetKeyUp(int keyCode) const { return m_ReleasedKeys.Test(keyCode); }
    // 0 out of range.
    float GetJoystickAxis(int joystick, int axis) const;

    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    const Vector2f& GetScrollDelta() const { return m_ScrollDelta; }

    const AxisList& GetAxes() const { return m_Axes; }
    void AddAxis(const InputAxis& axis) { m_Axes.push_back(axis); }
    void RemoveAllAxes() { m_Axes.clear(); }
    void AddDefaultAxes();

    // Keyboard composition state, set and read by the managed API.
    const EngineString& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const char* text) { m_CompositionString = text != nullptr ? text : ""; }
    const Vector2f& GetCompositionCursorPosition() const { return m_CompositionCursorPosition; }
    void SetCompositionCursorPosition(const Vector2f& position) { m_CompositionCursorPosition = position; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(const int mode) { m_IMECompositionMode = mode; }

    // Set while a GUI text field has focus.
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(const bool value) { m_TextFieldInput = value; }
    // Read by the platform layer after each frame.
    bool GetShouldQuit() const { return m_QuitRequested; }
    void SetShouldQuit(const bool value) { m_QuitRequested = value; }
    // Touches drive mouse buttons 0 to 2 while set (from construction).
    bool GetSimulateMouseWithTouches() const { return m_MouseEmulation; }
    void SetSimulateMouseWithTouches(const bool value) { m_MouseEmulation = value; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClassInfo();
    // Builds and frees the key-name map.
    static void InitializeClass();
    static void CleanupClass();

private:
    AxisList m_Axes;
    KeySet m_HeldKeys;
    KeySet m_PressedKeys;
    KeySet m_ReleasedKeys;
    Vector2f m_MouseDelta;
    Vector2f m_ScrollDelta;
    Vector2f m_MousePosition;
    float m_JoystickAxes[kJoystickCount][kJoystickAxisCount];
    EngineString m_CompositionString;
    Vector2f m_CompositionCursorPosition;
    int m_IMECompositionMode;
    bool m_TextFieldInput;
    bool m_QuitRequested;
    bool m_MouseEmulation;
};

// The manager in context slot 1; the Ptr form answers null while none is loaded.
InputManager& GetInputManager();
InputManager* GetInputManagerPtr();
