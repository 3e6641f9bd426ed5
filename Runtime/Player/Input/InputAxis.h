#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

class InputManager;

// A named virtual axis: keys or buttons, mouse movement or a joystick axis,
// turned into a value each frame. Serialized as "InputAxis" with its four key
// fields stored by key name.
class InputAxis
{
public:
    enum Type : int32_t
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis();
    explicit InputAxis(const char* name);
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    // Advances the value from the input state; deltaTime is the frame's.
    virtual void Update(float deltaTime, const InputManager& input);

    void SetName(const char* name);
    const EngineString& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }
    // What GetAxisRaw answers: the raw value of a key axis, else the value.
    float GetValueForQuery() const { return type == kKeyOrButton ? rawValue : value; }
    // True when one of the four keys is in the given set.
    template <class KeySet>
    bool AnyKeyIn(const KeySet& keys) const;

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    EngineString descriptiveName; // not used at run time
    EngineString descriptiveNegativeName;
    int32_t positiveKey;
    int32_t negativeKey;
    int32_t altPositiveKey;
    int32_t altNegativeKey;
    int32_t joyNum; // 0: all joysticks combined
    int32_t type;
    float value;
    float rawValue;
    int32_t axis;      // mouse or joystick axis index
    float gravity;     // units per second back to 0
    float dead;        // dead zone
    float sensitivity; // units per second (keys) or scale (mouse, joystick)
    bool snap;         // jump to 0 when the opposite direction is pressed
    bool invert;

private:
    void ApplyGravity(float deltaTime);

    EngineString m_Name;
    uint32_t m_NameHash;
};

template <class KeySet>
bool InputAxis::AnyKeyIn(const KeySet& keys) const
{
    return keys.Test(positiveKey) || keys.Test(negativeKey) || keys.Test(altPositiveKey) || keys.Test(altNegativeKey);
}
