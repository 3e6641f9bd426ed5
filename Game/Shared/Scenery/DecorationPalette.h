#pragma once

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/ScriptableObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace game::gameplay
{
// A level's colours: entries 0 to 18 colour the background decorations and
// the equipment models.
class DecorationPalette final : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    System::ArrayOf<DerozEngine::Color>* colors;
};
} // namespace game::gameplay
