#include "Managed/Engine/Core/DerozEngineImage.h"

#include "Managed/Engine/Core/AsyncOperation.h"
#include "Managed/Engine/Core/Coroutine.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Core/EventRegistration.h"
#include "Managed/Engine/Core/ISerializationCallbackReceiver.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Core/SerializePrivateVariables.h"
#include "Managed/Engine/Core/SetupCoroutine.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Input/Touch.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/Behaviour.h"
#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Managed/Engine/Objects/Object.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/IMGUI/EventType.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace
{
ManagedImage* s_Image = nullptr;

// A struct of plain floats and integers: it holds no managed reference.
template <class T>
ManagedClassBuilder RegisterPlainValueType(ManagedImage* image, const char* name)
{
    ManagedClassBuilder builder = RegisterManagedValueType<T>(image, "DerozEngine", name);
    builder.Get()->hasReferences = false;
    builder.Get()->flags |= kTypeAttributeSerializable;
    return builder;
}

// A boxed value answers the root-object calls with these overrides.
void RegisterValueTypes(ManagedImage* image)
{
    using namespace DerozEngine;
    constexpr uint16_t kValuePublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
    RegisterPlainValueType<Bounds>(image, "Bounds")
        .Field(DEROZ_FIELD(Bounds, m_Center), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Bounds, m_Extent), kFieldAttributePrivate)
        .Method<&Bounds::Equals>("Equals", kValuePublicVirtual)
        .Method<&Bounds::GetHashCode>("GetHashCode", kValuePublicVirtual)
        .Method<&Bounds::ToString>("ToString", kValuePublicVirtual);
    RegisterPlainValueType<Color>(image, "Color")
        .Field(DEROZ_FIELD(Color, r))
        .Field(DEROZ_FIELD(Color, g))
        .Field(DEROZ_FIELD(Color, b))
        .Field(DEROZ_FIELD(Color, a))
        .Method<&Color::Equals>("Equals", kValuePublicVirtual)
        .Method<&Color::GetHashCode>("GetHashCode", kValuePublicVirtual)
        .Method<&Color::ToString>("ToString", kValuePublicVirtual);
    RegisterPlainValueType<Color32>(image, "Color32")
        .Field(DEROZ_FIELD(Color32, r))
        .Field(DEROZ_FIELD(Color32, g))
        .Field(DEROZ_FIELD(Color32, b))
        .Field(DEROZ_FIELD(Color32, a))
        .Method<&Color32::ToString>("ToString", kValuePublicVirtual);
}

// What script-field serialization reads: its attributes, its callback
// interface and the engine classes below which script fields begin.
void RegisterSerializationClasses(ManagedImage* image)
{
    using namespace DerozEngine;
    constexpr uint16_t kInterfaceMethod = kMethodAttributePublic | kMethodAttributeAbstract | kMethodAttributeVirtual;
    RegisterManagedClass<SerializeField>(image, "DerozEngine", "SerializeField").Parent(System::Attribute::s_Class);
    RegisterManagedClass<SerializePrivateVariables>(image, "DerozEngine", "SerializePrivateVariables")
        .Parent(System::Attribute::s_Class);
    RegisterManagedInterface<ISerializationCallbackReceiver>(image, "DerozEngine", "ISerializationCallbackReceiver")
        .Method<&ISerializationCallbackReceiver::OnBeforeSerialize>("OnBeforeSerialize", kInterfaceMethod)
        .Method<&ISerializationCallbackReceiver::OnAfterDeserialize>("OnAfterDeserialize", kInterfaceMethod);

    RegisterManagedClass<Component>(image, "DerozEngine", "Component").Parent(Object::s_Class);
    RegisterManagedClass<Behaviour>(image, "DerozEngine", "Behaviour").Parent(Component::s_Class);
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    RegisterManagedClass<MonoBehaviour>(image, "DerozEngine", "MonoBehaviour")
        .Parent(Behaviour::s_Class)
        .Method<&MonoBehaviour::Construct>(".ctor")
        .Method<&MonoBehaviour::print>("print", kPublicStatic);
    RegisterManagedClass<ScriptableObject>(image, "DerozEngine", "ScriptableObject")
        .Parent(Object::s_Class)
        .Method<&ScriptableObject::Construct>(".ctor")
        .Method<static_cast<ScriptableObject* (*)(System::String*)>(&ScriptableObject::CreateInstance)>(
            "CreateInstance", kPublicStatic)
        .Method<static_cast<ScriptableObject* (*)(System::Type*)>(&ScriptableObject::CreateInstance)>("CreateInstance",
                                                                                                      kPublicStatic)
        .Method<&ScriptableObject::CreateInstanceFromType>("CreateInstanceFromType", kPublicStatic);
}
// The scene classes the engine makes wrappers of, and the log types.
void RegisterSceneClasses(ManagedImage* image)
{
    using namespace DerozEngine;
    RegisterManagedValueType<SendMessageOptions>(image, "DerozEngine", "SendMessageOptions");
    RegisterManagedValueType<LogType>(image, "DerozEngine", "LogType");
    RegisterManagedClass<GameObject>(image, "DerozEngine", "GameObject")
        .Parent(Object::s_Class)
        .Method<&GameObject::Construct>(".ctor");
}

// What coroutines yield and the managed steps the engine calls to run them.
void RegisterCoroutineClasses(ManagedImage* image)
{
    using namespace DerozEngine;
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    RegisterManagedClass<YieldInstruction>(image, "DerozEngine", "YieldInstruction");
    RegisterManagedClass<WaitForSeconds>(image, "DerozEngine", "WaitForSeconds")
        .Parent(YieldInstruction::s_Class)
        .Flags(kTypeAttributePublic | kTypeAttributeSealed)
        .Field(DEROZ_FIELD(WaitForSeconds, m_Seconds), kFieldAttributePrivate)
        .Method<&WaitForSeconds::Construct>(".ctor");
    RegisterManagedClass<WaitForFixedUpdate>(image, "DerozEngine", "WaitForFixedUpdate")
        .Parent(YieldInstruction::s_Class);
    RegisterManagedClass<WaitForEndOfFrame>(image, "DerozEngine", "WaitForEndOfFrame")
        .Parent(YieldInstruction::s_Class);
    RegisterManagedClass<Coroutine>(image, "DerozEngine", "Coroutine")
        .Parent(YieldInstruction::s_Class)
        .Finalizer()
        .Field("m_Ptr", offsetof(Coroutine, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate);
    RegisterManagedClass<SetupCoroutine>(image, "DerozEngine", "SetupCoroutine")
        .Method<&SetupCoroutine::InvokeMoveNext>("InvokeMoveNext", kPublicStatic)
        .StepsEnumerator()
        .Method<&SetupCoroutine::InvokeMember>("InvokeMember", kPublicStatic);
}

// Input and the records and enumerations it answers with.
void RegisterInputClasses(ManagedImage* image)
{
    using namespace DerozEngine;
    RegisterManagedValueType<TouchPhase>(image, "DerozEngine", "TouchPhase");
    RegisterManagedValueType<TouchType>(image, "DerozEngine", "TouchType");
    RegisterManagedValueType<KeyCode>(image, "DerozEngine", "KeyCode");
    RegisterManagedValueType<EventType>(image, "DerozEngine", "EventType");
    RegisterManagedValueType<EventModifiers>(image, "DerozEngine", "EventModifiers");
    RegisterManagedValueType<IMECompositionMode>(image, "DerozEngine", "IMECompositionMode");
    RegisterPlainValueType<Touch>(image, "Touch")
        .Field(DEROZ_FIELD(Touch, m_FingerId), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_Position), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_RawPosition), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_PositionDelta), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_TimeDelta), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_TapCount), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_Phase), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_Type), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_Pressure), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_maximumPossiblePressure), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_Radius), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_RadiusVariance), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_AltitudeAngle), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Touch, m_AzimuthAngle), kFieldAttributePrivate);
    RegisterManagedClass<Input>(image, "DerozEngine", "Input").Flags(kTypeAttributePublic | kTypeAttributeSealed);
}
} // namespace

namespace DerozEngine
{
struct DerozEngineObjectRegistration
{
    // The engine reads and writes these two fields at fixed places.
    static_assert(offsetof(Object, m_InstanceID) == 16, "instance identifier at 16");
    static_assert(offsetof(Object, m_CachedPtr) == 24, "cached native pointer at 24");

    static void Register(ManagedImage* image)
    {
        constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
        constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
        RegisterManagedClass<Object>(image, "DerozEngine", "Object")
            .Field(DEROZ_FIELD(Object, m_InstanceID), kFieldAttributePrivate)
            .Field("m_CachedPtr", offsetof(Object, m_CachedPtr), TypeOf<void*>(), kFieldAttributePrivate)
            .Method<&Object::GetInstanceID>("GetInstanceID")
            .Method<&Object::GetHashCode>("GetHashCode", kPublicVirtual)
            .Method<&Object::Equals>("Equals", kPublicVirtual)
            .Method<&Object::ToString>("ToString", kPublicVirtual)
            .Method<&Object::get_name>("get_name")
            .Method<&Object::set_name>("set_name")
            .Method<&Object::get_hideFlags>("get_hideFlags")
            .Method<&Object::set_hideFlags>("set_hideFlags")
            .Method<&Object::CompareBaseObjects>("CompareBaseObjects", kPublicStatic)
            .Method<&Object::IsNativeObjectAlive>("IsNativeObjectAlive", kPublicStatic)
            .Method<&Object::op_Implicit>("op_Implicit", kPublicStatic)
            .Method<&Object::op_Equality>("op_Equality", kPublicStatic)
            .Method<&Object::op_Inequality>("op_Inequality", kPublicStatic)
            .Method<static_cast<void (*)(Object*, float)>(&Object::Destroy)>("Destroy", kPublicStatic)
            .Method<static_cast<void (*)(Object*)>(&Object::Destroy)>("Destroy", kPublicStatic)
            .Method<static_cast<void (*)(Object*, bool)>(&Object::DestroyImmediate)>("DestroyImmediate", kPublicStatic)
            .Method<static_cast<void (*)(Object*)>(&Object::DestroyImmediate)>("DestroyImmediate", kPublicStatic)
            .Method<&Object::DontDestroyOnLoad>("DontDestroyOnLoad", kPublicStatic)
            .Method<static_cast<System::ArrayOf<Object*>* (*)(System::Type*)>(&Object::FindObjectsOfType)>(
                "FindObjectsOfType", kPublicStatic)
            .Method<static_cast<Object* (*)(System::Type*)>(&Object::FindObjectOfType)>("FindObjectOfType",
                                                                                        kPublicStatic)
            .Method<static_cast<Object* (*)(Object*)>(&Object::Instantiate)>("Instantiate", kPublicStatic);
    }
};
} // namespace DerozEngine

ManagedImage* GetDerozEngineImage()
{
    return s_Image;
}

ManagedImage* RegisterDerozEngineImage()
{
    if (s_Image != nullptr)
        return s_Image;
    ManagedImage* const image = ManagedImageCreate("DerozEngine", "DerozEngine.dll");

    using namespace DerozEngine;
    RegisterDerozEngineMathClasses(image);
    RegisterValueTypes(image);
    RegisterManagedValueType<HideFlags>(image, "DerozEngine", "HideFlags");

    DerozEngineObjectRegistration::Register(image);
    RegisterSerializationClasses(image);
    RegisterSceneClasses(image);
    RegisterCoroutineClasses(image);
    RegisterInputClasses(image);
    RegisterDerozEngineIMGUIClasses(image);
    RegisterDerozEngineCoreApiClasses(image);
    RegisterDerozEngineQueryClasses(image);
    RegisterDerozEngineSceneApiClasses(image);
    RegisterDerozEngineMediaApiClasses(image);
    RegisterDerozEngineRenderingApiClasses(image);
    RegisterDerozEnginePlatformServiceClasses(image);
    RegisterDerozEngineEventClasses(image);
    RegisterManagedClass<DerozException>(image, "DerozEngine", "DerozException")
        .Parent(System::SystemException::s_Class)
        .Method<static_cast<void (DerozException::*)()>(&DerozException::Construct)>(".ctor")
        .Method<static_cast<void (DerozException::*)(System::String*)>(&DerozException::Construct)>(".ctor")
        .Method<static_cast<void (DerozException::*)(System::String*, System::Exception*)>(&DerozException::Construct)>(
            ".ctor");
    RegisterDerozEngineScriptingSupportClasses(image);

    s_Image = image;
    return image;
}
