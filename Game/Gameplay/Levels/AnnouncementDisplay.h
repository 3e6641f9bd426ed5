#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class GameObject;
class Transform;
} // namespace DerozEngine

namespace game::gameplay
{
// Shows one of its root's two announcement children for a fixed time.
class AnnouncementDisplay final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kFirstSeconds = 2.6f;
    static constexpr float kSecondSeconds = 4.0f;

    // Engine wake: the root child AnnouncementRootName, its children 0 and 1
    // hidden.
    void Awake();
    void ShowFirst();
    // Also plays the second child's sound effect.
    void ShowSecond();
    void HideFirst();
    void HideSecond();

    DerozEngine::Transform* root;
    DerozEngine::GameObject* first;
    DerozEngine::GameObject* second;
};
} // namespace game::gameplay
