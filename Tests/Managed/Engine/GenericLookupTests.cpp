#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include <cstring>
#include <string>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Managed/Engine/Objects/ResourceRequest.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

using DerozEngine::Component;
using DerozEngine::GameObject;
using DerozEngine::MonoBehaviour;
using DerozEngine::Transform;

namespace
{
// What the engine's stand-ins were last asked.
struct LookupRecord
{
    std::string call;
    System::Type* type = nullptr;
    std::string flags; // "useSearchType recursive includeInactive reverse list" as 0/1
    System::Object* list = nullptr;
};
LookupRecord s_Lookup;
// What the stand-ins answer.
System::Object* s_LookupAnswer = nullptr;
System::Array* s_LookupArrayAnswer = nullptr;
GameObject* s_LookupGameObject = nullptr;

int s_LookupNative = 0;

template <class T>
T* LookupWrapper(const int32_t instanceID)
{
    T* const wrapper = ManagedNew<T>();
    void* const native = &s_LookupNative;
    std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 16, &instanceID, sizeof(instanceID));
    std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 24, &native, sizeof(native));
    return wrapper;
}

void RecordLookup(const char* call, System::Type* type)
{
    s_Lookup = LookupRecord{};
    s_Lookup.call = call;
    s_Lookup.type = type;
}

// The fast paths write the answer just before the address, as the engine does.
System::Object* LookupFastPath(System::Type* type, void* pastSlot, const char* call)
{
    RecordLookup(call, type);
    std::memcpy(static_cast<uint8_t*>(pastSlot) - sizeof(void*), &s_LookupAnswer, sizeof(s_LookupAnswer));
    return s_LookupAnswer;
}
System::Object* LookupComponentFastPath(Component*, System::Type* type, void* pastSlot)
{
    return LookupFastPath(type, pastSlot, "Component.GetComponentFastPath");
}
System::Object* LookupGameObjectFastPath(GameObject*, System::Type* type, void* pastSlot)
{
    return LookupFastPath(type, pastSlot, "GameObject.GetComponentFastPath");
}
GameObject* LookupGetGameObject(Component*)
{
    return s_LookupGameObject;
}
System::Array* LookupComponentsInternal(GameObject*, System::Type* type, const bool useSearchType, const bool recursive,
                                        const bool includeInactive, const bool reverse, System::Object* list)
{
    RecordLookup("GameObject.GetComponentsInternal", type);
    const char flags[] = {useSearchType ? '1' : '0',   ' ', recursive ? '1' : '0', ' ',
                          includeInactive ? '1' : '0', ' ', reverse ? '1' : '0',   ' ',
                          list != nullptr ? '1' : '0', '\0'};
    s_Lookup.flags = flags;
    s_Lookup.list = list;
    return s_LookupArrayAnswer;
}
void LookupComponentsForList(Component*, System::Type* type, System::Object* list)
{
    RecordLookup("Component.GetComponentsForListInternal", type);
    s_Lookup.list = list;
}
System::Object* LookupInChildren(GameObject*, System::Type* type, const bool includeInactive)
{
    RecordLookup(includeInactive ? "GameObject.GetComponentInChildren inactive" : "GameObject.GetComponentInChildren",
                 type);
    return s_LookupAnswer;
}
System::Object* LookupInParent(GameObject*, System::Type* type)
{
    RecordLookup("GameObject.GetComponentInParent", type);
    return s_LookupAnswer;
}
System::Object* LookupAddComponent(GameObject*, System::Type* type)
{
    RecordLookup("GameObject.Internal_AddComponentWithType", type);
    return s_LookupAnswer;
}
System::Object* LookupResourcesLoad(System::String*, System::Type* type)
{
    RecordLookup("Resources.Load", type);
    return s_LookupAnswer;
}
System::Array* LookupResourcesLoadAll(System::String*, System::Type* type)
{
    RecordLookup("Resources.LoadAll", type);
    return s_LookupArrayAnswer;
}
System::Array* LookupFindObjects(System::Type* type)
{
    RecordLookup("Object.FindObjectsOfType", type);
    return s_LookupArrayAnswer;
}
System::Object* LookupCreateFromType(System::Type* type)
{
    RecordLookup("ScriptableObject.CreateInstanceFromType", type);
    return s_LookupAnswer;
}
System::Object* LookupClone(System::Object* source)
{
    RecordLookup("Object.Internal_CloneSingle", nullptr);
    return s_LookupAnswer != nullptr ? s_LookupAnswer : source;
}

template <class T>
System::Array* ArrayOfClass(std::initializer_list<System::Object*> elements)
{
    System::Array* const array = System::Array::New(T::s_Class, static_cast<intptr_t>(elements.size()));
    int32_t index = 0;
    for (System::Object* const element : elements)
        System::ArrayOf<System::Object*>::From(array)->Data()[index++] = element;
    return array;
}

class GenericLookupTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterInternalCall("DerozEngine.Component::GetComponentFastPath", &LookupComponentFastPath);
        RegisterInternalCall("DerozEngine.GameObject::GetComponentFastPath", &LookupGameObjectFastPath);
        RegisterInternalCall("DerozEngine.Component::get_gameObject", &LookupGetGameObject);
        RegisterInternalCall("DerozEngine.GameObject::GetComponentsInternal", &LookupComponentsInternal);
        RegisterInternalCall("DerozEngine.Component::GetComponentsForListInternal", &LookupComponentsForList);
        RegisterInternalCall("DerozEngine.GameObject::GetComponentInChildren", &LookupInChildren);
        RegisterInternalCall("DerozEngine.GameObject::GetComponentInParent", &LookupInParent);
        RegisterInternalCall("DerozEngine.GameObject::Internal_AddComponentWithType", &LookupAddComponent);
        RegisterInternalCall("DerozEngine.Resources::Load", &LookupResourcesLoad);
        RegisterInternalCall("DerozEngine.Resources::LoadAll", &LookupResourcesLoadAll);
        RegisterInternalCall("DerozEngine.Object::FindObjectsOfType", &LookupFindObjects);
        RegisterInternalCall("DerozEngine.ScriptableObject::CreateInstanceFromType", &LookupCreateFromType);
        RegisterInternalCall("DerozEngine.Object::Internal_CloneSingle", &LookupClone);
        m_GameObject = LookupWrapper<GameObject>(1);
        m_Component = LookupWrapper<Transform>(2);
        s_LookupGameObject = m_GameObject;
        s_LookupAnswer = nullptr;
        s_LookupArrayAnswer = nullptr;
    }

    static System::Type* TypeOfTransform() { return ManagedClassGetSystemType(Transform::s_Class); }

    GameObject* m_GameObject = nullptr;
    Component* m_Component = nullptr;
};

TEST_F(GenericLookupTests, EachOverloadReachesItsInternalCallWithItsFlags)
{
    using TransformList = System::Collections::Generic::List<Transform*>;
    TransformList* const list = ManagedNew<TransformList>();
    list->Construct();
    s_LookupArrayAnswer = ArrayOfClass<Transform>({});

    struct Case
    {
        const char* overload;
        void (*call)(GameObject*, Component*, TransformList*);
        const char* internalCall;
        const char* flags; // empty where the call has none
        bool passesList;
    };
    const Case cases[] = {
        {"Component.GetComponent<T>()", [](GameObject*, Component* c, TransformList*) { c->GetComponent<Transform>(); },
         "Component.GetComponentFastPath", "", false},
        {"GameObject.GetComponent<T>()",
         [](GameObject* g, Component*, TransformList*) { g->GetComponent<Transform>(); },
         "GameObject.GetComponentFastPath", "", false},
        {"Component.GetComponentInChildren<T>()",
         [](GameObject*, Component* c, TransformList*) { c->GetComponentInChildren<Transform>(); },
         "GameObject.GetComponentInChildren", "", false},
        {"GameObject.GetComponentInChildren<T>(true)",
         [](GameObject* g, Component*, TransformList*) { g->GetComponentInChildren<Transform>(true); },
         "GameObject.GetComponentInChildren inactive", "", false},
        {"Component.GetComponentInParent<T>()",
         [](GameObject*, Component* c, TransformList*) { c->GetComponentInParent<Transform>(); },
         "GameObject.GetComponentInParent", "", false},
        {"Component.GetComponents<T>()",
         [](GameObject*, Component* c, TransformList*) { c->GetComponents<Transform>(); },
         "GameObject.GetComponentsInternal", "1 0 1 0 0", false},
        {"Component.GetComponents<T>(list)",
         [](GameObject*, Component* c, TransformList* l) { c->GetComponents<Transform>(l); },
         "Component.GetComponentsForListInternal", "", true},
        {"GameObject.GetComponents<T>()",
         [](GameObject* g, Component*, TransformList*) { g->GetComponents<Transform>(); },
         "GameObject.GetComponentsInternal", "1 0 1 0 0", false},
        {"GameObject.GetComponents<T>(list)",
         [](GameObject* g, Component*, TransformList* l) { g->GetComponents<Transform>(l); },
         "GameObject.GetComponentsInternal", "1 0 1 0 1", true},
        {"Component.GetComponentsInChildren<T>()",
         [](GameObject*, Component* c, TransformList*) { c->GetComponentsInChildren<Transform>(); },
         "GameObject.GetComponentsInternal", "1 1 0 0 0", false},
        {"Component.GetComponentsInChildren<T>(true)",
         [](GameObject*, Component* c, TransformList*) { c->GetComponentsInChildren<Transform>(true); },
         "GameObject.GetComponentsInternal", "1 1 1 0 0", false},
        {"Component.GetComponentsInChildren<T>(list)",
         [](GameObject*, Component* c, TransformList* l) { c->GetComponentsInChildren<Transform>(l); },
         "GameObject.GetComponentsInternal", "1 1 0 0 1", true},
        {"GameObject.GetComponentsInChildren<T>(true, list)",
         [](GameObject* g, Component*, TransformList* l) { g->GetComponentsInChildren<Transform>(true, l); },
         "GameObject.GetComponentsInternal", "1 1 1 0 1", true},
        {"Component.GetComponentsInParent<T>()",
         [](GameObject*, Component* c, TransformList*) { c->GetComponentsInParent<Transform>(); },
         "GameObject.GetComponentsInternal", "1 1 0 1 0", false},
        {"GameObject.GetComponentsInParent<T>(true)",
         [](GameObject* g, Component*, TransformList*) { g->GetComponentsInParent<Transform>(true); },
         "GameObject.GetComponentsInternal", "1 1 1 1 0", false},
        {"Component.GetComponentsInParent<T>(false, list)",
         [](GameObject*, Component* c, TransformList* l) { c->GetComponentsInParent<Transform>(false, l); },
         "GameObject.GetComponentsInternal", "1 1 0 1 1", true},
        {"GameObject.AddComponent<T>()",
         [](GameObject* g, Component*, TransformList*) { g->AddComponent<Transform>(); },
         "GameObject.Internal_AddComponentWithType", "", false},
        {"Resources.Load<T>(path)",
         [](GameObject*, Component*, TransformList*)
         { DerozEngine::Resources::Load<Transform>(System::String::NewUtf8("a/b")); },
         "Resources.Load", "", false},
        {"Resources.LoadAll<T>(path)",
         [](GameObject*, Component*, TransformList*)
         { DerozEngine::Resources::LoadAll<Transform>(System::String::NewUtf8("a")); },
         "Resources.LoadAll", "", false},
        {"Object.FindObjectOfType<T>()",
         [](GameObject*, Component*, TransformList*) { DerozEngine::Object::FindObjectOfType<Transform>(); },
         "Object.FindObjectsOfType", "", false},
        {"Object.FindObjectsOfType<T>()",
         [](GameObject*, Component*, TransformList*) { DerozEngine::Object::FindObjectsOfType<Transform>(); },
         "Object.FindObjectsOfType", "", false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.overload);
        s_Lookup = LookupRecord{};
        System::Exception* const raised = RaisedManagedException([&] { entry.call(m_GameObject, m_Component, list); });
        EXPECT_EQ(raised, nullptr);
        EXPECT_EQ(s_Lookup.call, entry.internalCall);
        EXPECT_EQ(s_Lookup.type, TypeOfTransform());
        EXPECT_EQ(s_Lookup.flags, entry.flags);
        EXPECT_EQ(s_Lookup.list, entry.passesList ? reinterpret_cast<System::Object*>(list) : nullptr);
    }
}

TEST_F(GenericLookupTests, ResultsAreTypedByStrictSoftOrNoCast)
{
    Transform* const transform = LookupWrapper<Transform>(3);
    GameObject* const other = LookupWrapper<GameObject>(4);

    s_LookupAnswer = transform;
    EXPECT_EQ(m_Component->GetComponent<Transform>(), transform);
    EXPECT_EQ(m_GameObject->GetComponentInChildren<Transform>(), transform);
    EXPECT_EQ(m_GameObject->AddComponent<Transform>(), transform);
    s_LookupAnswer = nullptr;
    EXPECT_EQ(m_GameObject->GetComponent<Transform>(), nullptr);
    EXPECT_EQ(m_Component->GetComponentInParent<Transform>(), nullptr);

    // The engine answers an object of another class.
    s_LookupAnswer = other;
    EXPECT_EQ(m_GameObject->AddComponent<Transform>(), nullptr) << "soft cast";
    const auto expectBadCast = [](System::Exception* raised)
    {
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetManagedClass(), System::InvalidCastException::s_Class);
        EXPECT_EQ(ManagedExceptionMessage(raised),
                  "Unable to cast object of type 'DerozEngine.GameObject' to type 'DerozEngine.Transform'.");
    };
    expectBadCast(RaisedManagedException([&] { m_Component->GetComponentInChildren<Transform>(); }));
    expectBadCast(RaisedManagedException([] { DerozEngine::Resources::Load<Transform>(System::String::Empty()); }));
    expectBadCast(RaisedManagedException([] { DerozEngine::ScriptableObject::CreateInstance<Transform>(); }));
    expectBadCast(RaisedManagedException([&] { DerozEngine::Object::Instantiate<Transform>(transform); }));

    // The array forms: the typed array passes, an array of a base class does not.
    s_LookupArrayAnswer = ArrayOfClass<Transform>({transform});
    System::ArrayOf<Transform*>* const transforms = m_GameObject->GetComponentsInChildren<Transform>();
    ASSERT_NE(transforms, nullptr);
    EXPECT_EQ(transforms->Data()[0], transform);
    s_LookupArrayAnswer = ArrayOfClass<Component>({transform});
    System::Exception* const arrayCast = RaisedManagedException([&] { m_GameObject->GetComponents<Transform>(); });
    ASSERT_NE(arrayCast, nullptr);
    EXPECT_EQ(arrayCast->GetManagedClass(), System::InvalidCastException::s_Class);
}

TEST_F(GenericLookupTests, ConvertObjectsKeepsNullsAndRejectsOtherClasses)
{
    using DerozEngine::Resources;
    EXPECT_EQ(Resources::ConvertObjects<Transform>(nullptr), nullptr);
    EXPECT_EQ(Resources::LoadAll<Transform>(System::String::Empty()), nullptr) << "null from the engine stays null";

    s_LookupArrayAnswer = ArrayOfClass<DerozEngine::Object>({});
    System::ArrayOf<Transform*>* const none = Resources::LoadAll<Transform>(System::String::Empty());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Length(), 0);
    EXPECT_EQ(ManagedObjectGetClass(reinterpret_cast<System::Object*>(none))->elementClass, Transform::s_Class);

    Transform* const transform = LookupWrapper<Transform>(8);
    s_LookupArrayAnswer = ArrayOfClass<DerozEngine::Object>({transform, nullptr});
    System::ArrayOf<Transform*>* const converted = DerozEngine::Object::FindObjectsOfType<Transform>();
    ASSERT_NE(converted, nullptr);
    ASSERT_EQ(converted->Length(), 2);
    EXPECT_EQ(converted->Data()[0], transform);
    EXPECT_EQ(converted->Data()[1], nullptr);

    s_LookupArrayAnswer = ArrayOfClass<DerozEngine::Object>({transform, LookupWrapper<GameObject>(9)});
    System::Exception* const raised =
        RaisedManagedException([] { DerozEngine::Object::FindObjectsOfType<Transform>(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::InvalidCastException::s_Class);
}

TEST_F(GenericLookupTests, EventArgumentCheckAcceptsNullAndInstancesOnly)
{
    using DerozEngine::ThrowOnInvalidEventArgument;
    EXPECT_EQ(RaisedManagedException([] { ThrowOnInvalidEventArgument<Transform>(nullptr); }), nullptr);
    EXPECT_EQ(RaisedManagedException([] { ThrowOnInvalidEventArgument<MonoBehaviour>(nullptr); }), nullptr);
    EXPECT_EQ(RaisedManagedException([&] { ThrowOnInvalidEventArgument<Component>(m_Component); }), nullptr);

    System::Exception* const raised =
        RaisedManagedException([&] { ThrowOnInvalidEventArgument<Transform>(m_GameObject); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::ArgumentException::s_Class);
    EXPECT_EQ(
        ManagedExceptionMessage(raised),
        "Passed argument 'args[0]' is of the wrong type: DerozEngine.GameObject (expected DerozEngine.Transform)");
}

TEST_F(GenericLookupTests, ResourceRequestLoadsWhenAskedForItsAsset)
{
    DerozEngine::ResourceRequest* const request = ManagedNew<DerozEngine::ResourceRequest>();
    request->m_Path = System::String::NewUtf8("Levels/One");
    request->m_Type = TypeOfTransform();
    EXPECT_EQ(request->get_asset(), nullptr);
    s_LookupAnswer = LookupWrapper<Transform>(10);
    EXPECT_EQ(request->get_asset(), s_LookupAnswer) << "loaded at the moment of the call";
    EXPECT_EQ(s_Lookup.call, "Resources.Load");
    EXPECT_EQ(s_Lookup.type, TypeOfTransform());
}
} // namespace
