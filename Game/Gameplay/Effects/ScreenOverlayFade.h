#pragma once

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class... T>
class Action;
} // namespace System

namespace DerozEngine
{
class Behaviour;
class Material;
class Renderer;
} // namespace DerozEngine

namespace game::gameplay
{
// The scene's full-screen overlay: shown, it fades the overlay material's
// colour and amount in over 1 s and keeps one layer from the main camera;
// hidden, it fades them out over 2 s and gives the layer back.
class ScreenOverlayFade final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Wake: the instance unless a live one is set; the renderer, its
    // material and the material's colour and amount as the shown values.
    void Setup();
    // The effect and overlay on, the layer hidden, the fade in started;
    // onDone runs at once.
    void Show(System::Action<>* onDone);
    // The fade out started; at its end the effect and overlay go off, the
    // layer comes back and onDone runs.
    void Hide(System::Action<>* onDone);
    void Set(bool show, System::Action<>* onDone);
    // The end of a fade out.
    void FinishHide(System::Action<>* onDone);

    static ScreenOverlayFade* Instance;

    DerozEngine::Behaviour* effect;
    DerozEngine::Material* material;
    DerozEngine::Renderer* overlay;
    DerozEngine::Color shownColor;
    float shownValue;
};

// The completion of a fade out, carrying the caller's action.
class ScreenOverlayHidden final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    ScreenOverlayFade* fade;
    System::Action<>* onDone;
};
} // namespace game::gameplay
