#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System::Collections
{
class IEnumerator;
} // namespace System::Collections

namespace DerozEngine::UI
{
class Image;
} // namespace DerozEngine::UI

namespace game::framework
{
// The loading scene's component: a second after it starts it loads the game
// scene (build index 3) asynchronously, shows the progress on the image's
// fill and lets the scene activate once the load has come as far as it goes
// without activation.
class LoadingScreen final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kGameSceneIndex = 3;
    static constexpr float kStartDelay = 1.0f;
    // The progress an asynchronous load stops at while its activation is held.
    static constexpr float kHeldProgress = 0.9f;

    // Engine start: BeginLoad after kStartDelay (tween runner).
    void Start();
    void BeginLoad();
    // One frame, then the load; each later step fills the image with
    // clamp01(progress / 0.9) and allows activation at 0.9, until the load
    // is done. Without an image the load runs unshown.
    System::Collections::IEnumerator* LoadRoutine();

    DerozEngine::UI::Image* ProgressImage;
};
} // namespace game::framework
