#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// Objects shown by the graphics quality: above level 0, and at level 2.
class QualitySwitch final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Run at start and whenever the quality level changes; the level is read
    // anew for each entry, null entries are skipped.
    void Apply();

    System::ArrayOf<DerozEngine::GameObject*>* shownAboveLowQuality;
    System::ArrayOf<DerozEngine::GameObject*>* shownAtHighQuality;
};
} // namespace game::gameplay
