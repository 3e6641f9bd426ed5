#pragma once

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class SpriteRenderer;
} // namespace DerozEngine

namespace game::gameplay
{
// Colours the child sprites in order from one of three colour sets; the T
// key steps to the next set and R to the previous one. The first sprite,
// the object's own, keeps its colour.
class PaletteCycler final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using Colours = System::ArrayOf<DerozEngine::Color>;

    // Start: the sprites of the children, then the current set.
    void Begin();
    // Every frame: T and R step the set, which is applied again.
    void Tick();
    // 0, 1 and 2 apply set A, B and C; other values do nothing.
    void SelectSet(int32_t set);

    Colours* setA;
    Colours* setB;
    Colours* setC;
    System::ArrayOf<DerozEngine::SpriteRenderer*>* sprites;
    int32_t currentSet;

private:
    void Apply(Colours* colours);
};
} // namespace game::gameplay
