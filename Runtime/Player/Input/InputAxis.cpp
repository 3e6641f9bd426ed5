#include "Runtime/Player/Input/InputAxis.h"

#include <cmath>

#include "Runtime/Core/Hash/FNVHash.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyCodes.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
// The meta flag that stored type trees give the key fields, the sensitivity
// and the type.
constexpr uint32_t kAxisSettingMetaFlag = 0x800;
constexpr int kAxisLayoutVersion = 3;

// A key field is stored as the key's name.
template <class TransferFunction>
void TransferKey(TransferFunction& transfer, int32_t& key, const char* const fieldName)
{
    // Starts from the current key so that a field absent from a stored layout
    // leaves it as it was.
    TempString name(KeyCodeToName(key));
    transfer.Transfer(name, fieldName, kAxisSettingMetaFlag);
    if (transfer.IsReading())
        key = NameToKeyCode(name.c_str());
}
} // namespace

InputAxis::InputAxis()
    : positiveKey(0), negativeKey(0), altPositiveKey(0), altNegativeKey(0), joyNum(0), type(kKeyOrButton), value(0.0f),
      rawValue(0.0f), axis(0), gravity(0.0f), dead(0.001f), sensitivity(0.1f), snap(false), invert(false),
      m_NameHash(HashStringFNV(""))
{
}

InputAxis::InputAxis(const char* const name) : InputAxis()
{
    SetName(name);
}

void InputAxis::SetName(const char* const name)
{
    m_Name = name != nullptr ? name : "";
    m_NameHash = HashStringFNV(m_Name.c_str());
}

void InputAxis::ApplyGravity(const float deltaTime)
{
    if (gravity == 0.0f)
        return;
    const float step = gravity * deltaTime;
    if (value > 0.0f)
        value = value > step ? value - step : 0.0f;
    else if (value < 0.0f)
        value = value < -step ? value + step : 0.0f;
}

void InputAxis::Update(const float deltaTime, const InputManager& input)
{
    // Undoes the previous frame's inversion.
    if (invert)
        value = -value;

    if (type == kJoystickAxis)
    {
        rawValue = input.GetJoystickAxis(joyNum, axis);
        const float scaled = rawValue * sensitivity;
        if (scaled > 1.0f)
            value = 1.0f;
        else if (scaled < -1.0f)
            value = -1.0f;
        else if (scaled > -dead && scaled < dead)
            value = 0.0f;
        else if (scaled > 0.0f)
            value = (scaled - dead) / (1.0f - dead);
        else
            value = -(-scaled - dead) / (1.0f - dead);
    }
    else if (type == kMouseMovement)
    {
        switch (axis)
        {
        case 0:
            rawValue = input.GetMouseDelta().x;
            break;
        case 1:
            rawValue = input.GetMouseDelta().y;
            break;
        case 2:
            rawValue = input.GetScrollDelta().y;
            break;
        case 3:
            rawValue = input.GetScrollDelta().x;
            break;
        default:
            rawValue = 0.0f;
            break;
        }
        value = rawValue * sensitivity;
    }
    else
    {
        // A tap that went down and up within the frame still counts.
        const bool positive = input.GetKey(positiveKey) || input.GetKey(altPositiveKey);
        const bool negative = input.GetKey(negativeKey) || input.GetKey(altNegativeKey);
        rawValue = 0.0f;
        if (positive && !negative)
        {
            if (snap && value < 0.0f)
            {
                value = 0.0f;
            }
            else
            {
                value += deltaTime * sensitivity;
                if (value < 0.0f)
                    value += deltaTime * gravity;
            }
            value = std::fmin(value, 1.0f);
            rawValue = 1.0f;
        }
        else if (negative && !positive)
        {
            if (snap && value > 0.0f)
            {
                value = 0.0f;
            }
            else
            {
                value -= deltaTime * sensitivity;
                if (value > 0.0f)
                    value -= deltaTime * gravity;
            }
            value = std::fmax(value, -1.0f);
            rawValue = -1.0f;
        }
        else if (!positive && !negative)
        {
            ApplyGravity(deltaTime);
        }
    }

    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kAxisLayoutVersion);
    transfer.Transfer(m_Name, "m_Name");
    if (transfer.IsReading())
        m_NameHash = HashStringFNV(m_Name.c_str());
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(transfer, negativeKey, "negativeButton");
    TransferKey(transfer, positiveKey, "positiveButton");
    TransferKey(transfer, altNegativeKey, "altNegativeButton");
    TransferKey(transfer, altPositiveKey, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kAxisSettingMetaFlag);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", kAxisSettingMetaFlag);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

template void InputAxis::Transfer(BinaryWriteTransfer& transfer);
template void InputAxis::Transfer(BinaryReadTransfer& transfer);
template void InputAxis::Transfer(SwappedBinaryReadTransfer& transfer);
template void InputAxis::Transfer(PPtrRemapTransfer& transfer);
template void InputAxis::Transfer(TypeTreeBuildTransfer& transfer);
template void InputAxis::Transfer(TypeTreeReadTransfer& transfer);
