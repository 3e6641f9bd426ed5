#pragma once

#include <string>
#include <vector>

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/BaseInputModule.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Graphics/ICanvasElement.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

// A UI component that records the events it handles in the shared event log
// as "<tag>:<event>"; it may raise, or run a hook, when selected.
class UIRecorder : public DerozEngine::EventSystems::UIBehaviour,
                   public DerozEngine::EventSystems::IPointerClickHandler,
                   public DerozEngine::EventSystems::ISelectHandler,
                   public DerozEngine::EventSystems::IDeselectHandler
{
    DEROZ_MANAGED_CLASS()

public:
    void OnPointerClick(DerozEngine::EventSystems::PointerEventData*) override;
    void OnSelect(DerozEngine::EventSystems::BaseEventData*) override;
    void OnDeselect(DerozEngine::EventSystems::BaseEventData*) override { Record("deselect"); }

    void Record(const char* event) { EngineTestScripts::Record(std::string(1, m_Tag) + ":" + event); }

    char m_Tag; // set by the test right after creation
    bool m_Throw;
    static inline void (*s_OnSelect)(UIRecorder& self) = nullptr;
};

// An input module whose answers the test sets; it records its calls.
class UIScriptedModule final : public DerozEngine::EventSystems::BaseInputModule
{
    DEROZ_MANAGED_CLASS()

public:
    void Process() override { Record("Process"); }
    bool ShouldActivateModule() override { return m_WantsToActivate; }
    bool IsModuleSupported() override { return m_Supported; }
    void ActivateModule() override { Record("Activate"); }
    void DeactivateModule() override { Record("Deactivate"); }
    void UpdateModule() override {}

    void Record(const char* event) { EngineTestScripts::Record(std::string(1, m_Tag) + ":" + event); }

    char m_Tag;
    bool m_WantsToActivate;
    bool m_Supported;
};

// A canvas element that records its stages and completions.
class UICanvasElement final : public DerozEngine::EventSystems::UIBehaviour, public DerozEngine::UI::ICanvasElement
{
    DEROZ_MANAGED_CLASS()

public:
    void Rebuild(DerozEngine::UI::CanvasUpdate executing) override;
    DerozEngine::Transform* get_transform() override { return Component::get_transform(); }
    void LayoutComplete() override;
    void GraphicUpdateComplete() override { Record("GraphicComplete"); }
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }

    void Record(const char* event) { EngineTestScripts::Record(std::string(1, m_Tag) + ":" + event); }

    char m_Tag;
    bool m_Throw;
    bool m_ThrowOnComplete;
    static inline void (*s_OnRebuild)(UICanvasElement& self, DerozEngine::UI::CanvasUpdate stage) = nullptr;
};

// The engine scene of the script tests with the toolkit's image and the
// recorders above (registered in the test scripts' image).
class UISceneTest : public EngineScriptingTest
{
protected:
    void SetUp() override;
    // Deactivates the test's objects while the scene is whole, so that their
    // disable handlers run before the scene is torn down.
    void TearDown() override;

    // A game object of the test (see TearDown).
    Deroz::GameObject& Make(const char* name);
    // Destroys one of them at once, as scripts' DestroyImmediate does.
    void DestroyMade(Deroz::GameObject& gameObject);

    // A script component of the class, added as code adds one.
    static MonoBehaviour* AddComponentOfClass(Deroz::GameObject& gameObject, ManagedClass* klass);
    template <class T>
    static T* Add(Deroz::GameObject& gameObject)
    {
        return ManagedOf<T>(*AddComponentOfClass(gameObject, T::s_Class));
    }
    UIRecorder* AddRecorder(Deroz::GameObject& gameObject, char tag);
    static DerozEngine::GameObject* Wrapper(Deroz::GameObject& gameObject);
    static void SetParent(Deroz::GameObject& child, Deroz::GameObject& parent);

    std::vector<Deroz::GameObject*> m_Made;
};
