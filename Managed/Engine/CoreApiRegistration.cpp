/*
 * Describes the engine's core API classes to the managed runtime, so that they can be found by
 * namespace and name within an image. The single entry point hands the image to four group
 * functions, which chain calls on a registration builder to add parents, interfaces, fields and
 * methods. Order matters inside a group: a base or interface comes before the classes that pass
 * its s_Class on, and an outer class before the types nested in it. The names given as text are
 * the managed ones and have to stay in step with whatever looks them up.
 */
#include "Managed/Engine/Application.h"
#include "Managed/Engine/AssetBundleRequests.h"
#include "Managed/Engine/AsyncOperation.h"
#include "Managed/Engine/Attributes.h"
#include "Managed/Engine/AudioClip.h"
#include "Managed/Engine/Debug.h"
#include "Managed/Engine/DerozEngineImage.h"
#include "Managed/Engine/SceneManager.h"
#include "Managed/Engine/Time.h"
#include "Managed/Engine/Transform.h"
#include "Managed/Engine/YieldInstruction.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace
{
using namespace DerozEngine;

// Flag sets for the method calls below. Static methods pass the first; instance methods that take
// part in no virtual dispatch pass no flags and get the builder's default.
constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
// Interface methods are abstract as well as virtual: the interface supplies only the slot, and an
// implementing class registers its own method of that name with kPublicVirtual.
constexpr uint16_t kInterfaceMethod = kMethodAttributePublic | kMethodAttributeAbstract | kMethodAttributeVirtual;

void RegisterApplicationClasses(ManagedImage* image)
{
    // Sealed and abstract together are how .NET metadata marks a static class: it can be neither
    // derived from nor instantiated. The static fields are registered by the address of the C++
    // variables, so managed access and C++ code share the same storage. TypeOf<LogCallback*>() is
    // used here before LogCallback itself is registered, because that delegate needs this class as
    // its outer type. The result is kept for the Nested calls below.
    ManagedClass* const application =
        RegisterManagedClass<Application>(image, "DerozEngine", "Application")
            .Flags(kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeAbstract)
            .StaticField("s_LogCallbackHandler", &Application::s_LogCallbackHandler, TypeOf<LogCallback*>(),
                         kFieldAttributePrivate | kFieldAttributeStatic)
            .StaticField("s_LogCallbackHandlerThreaded", &Application::s_LogCallbackHandlerThreaded,
                         TypeOf<LogCallback*>(), kFieldAttributePrivate | kFieldAttributeStatic)
            .Method<&Application::Quit>("Quit", kPublicStatic)
            .Method<&Application::get_isPlaying>("get_isPlaying", kPublicStatic)
            .Method<&Application::get_platform>("get_platform", kPublicStatic)
            .Method<&Application::get_dataPath>("get_dataPath", kPublicStatic)
            .Method<&Application::get_persistentDataPath>("get_persistentDataPath", kPublicStatic)
            .Method<&Application::CallLogCallback>("CallLogCallback", kPublicStatic)
            .Get();
    // A nested type carries its outer type in its name, before the slash, and is also linked to it
    // through Nested. Both have to name the same outer class.
    RegisterManagedClass<LogCallback>(image, "DerozEngine", "Application/LogCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(application)
        .Method<&LogCallback::Invoke>("Invoke", kPublicVirtual);
    RegisterManagedClass<AdvertisingIdentifierCallback>(image, "DerozEngine",
                                                        "Application/AdvertisingIdentifierCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(application)
        .Method<&AdvertisingIdentifierCallback::Invoke>("Invoke", kPublicVirtual);

    // Deriving from YieldInstruction is what lets a coroutine yield an AsyncOperation and wait for
    // it; the two request classes below inherit that. The field's name, offset and type are
    // spelled out one by one here, so renaming or retyping the C++ member does not update the
    // managed name or type by itself.
    RegisterManagedClass<AsyncOperation>(image, "DerozEngine", "AsyncOperation")
        .Parent(YieldInstruction::s_Class)
        .Finalizer()
        .Field("m_Ptr", offsetof(AsyncOperation, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
        .Method<&AsyncOperation::get_isDone>("get_isDone")
        .Method<&AsyncOperation::get_progress>("get_progress");
    // AsyncOperation::s_Class is passed as the parent, so this registration and the next have to
    // stay after that of AsyncOperation.
    RegisterManagedClass<AssetBundleCreateRequest>(image, "DerozEngine", "AssetBundleCreateRequest")
        .Parent(AsyncOperation::s_Class)
        .Method<&AssetBundleCreateRequest::get_assetBundle>("get_assetBundle")
        .Method<&AssetBundleCreateRequest::DisableCompatibilityChecks>("DisableCompatibilityChecks");
    RegisterManagedClass<AssetBundleRequest>(image, "DerozEngine", "AssetBundleRequest")
        .Parent(AsyncOperation::s_Class)
        .Method<&AssetBundleRequest::get_asset>("get_asset")
        .Method<&AssetBundleRequest::get_allAssets>("get_allAssets");

    // Object without a qualifier is DerozEngine::Object, through the using directive above; the
    // root class of the managed library is always written System::Object here. DEROZ_FIELD takes
    // the class and member once, so renaming the C++ member also affects what is registered.
    ManagedClass* const audioClip =
        RegisterManagedClass<AudioClip>(image, "DerozEngine", "AudioClip")
            .Parent(Object::s_Class)
            .Field(DEROZ_FIELD(AudioClip, m_PCMReaderCallback), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(AudioClip, m_PCMSetPositionCallback), kFieldAttributePrivate)
            .Method<&AudioClip::InvokePCMReaderCallback_Internal>("InvokePCMReaderCallback_Internal")
            .Method<&AudioClip::InvokePCMSetPositionCallback_Internal>("InvokePCMSetPositionCallback_Internal")
            .Get();
    RegisterManagedClass<PCMReaderCallback>(image, "DerozEngine", "AudioClip/PCMReaderCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(audioClip)
        .Method<&PCMReaderCallback::Invoke>("Invoke", kPublicVirtual);
    RegisterManagedClass<PCMSetPositionCallback>(image, "DerozEngine", "AudioClip/PCMSetPositionCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(audioClip)
        .Method<&PCMSetPositionCallback::Invoke>("Invoke", kPublicVirtual);
}

void RegisterSceneAndTimeClasses(ManagedImage* image)
{
    RegisterManagedClass<Transform>(image, "DerozEngine", "Transform")
        .Parent(Component::s_Class)
        .Method<&Transform::get_childCount>("get_childCount")
        .Method<&Transform::GetChild>("GetChild");
    // get_time is defined inline in its header, but taking its address still gives the runtime a
    // real function to call.
    RegisterManagedClass<Time>(image, "DerozEngine", "Time")
        .Method<&Time::get_time>("get_time", kPublicStatic)
        .Method<&Time::get_deltaTime>("get_deltaTime", kPublicStatic);
    // Both Range overloads are registered under one managed name and differ only in their
    // parameter types. The casts are needed because &Random::Range alone does not say which
    // overload is meant. The integer one forwards to RandomRangeInt, which is registered as a
    // method of its own as well.
    RegisterManagedClass<Random>(image, "DerozEngine", "Random")
        .Method<&Random::get_value>("get_value", kPublicStatic)
        .Method<static_cast<float (*)(float, float)>(&Random::Range)>("Range", kPublicStatic)
        .Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Random::Range)>("Range", kPublicStatic)
        .Method<&Random::RandomRangeInt>("RandomRangeInt", kPublicStatic);
    // Registered by name alone: no fields or methods are attached to the class here.
    RegisterManagedClass<PlayerPrefs>(image, "DerozEngine", "PlayerPrefs");

    // Clearing hasReferences states that a Scene holds no managed references, so the garbage
    // collector has nothing to follow in it. Adding a field that refers to a managed object would
    // require removing this, or the collector could miss that object.
    RegisterManagedValueType<SceneManagement::Scene>(image, "DerozEngine.SceneManagement", "Scene")
        .Field(DEROZ_FIELD(SceneManagement::Scene, m_Handle), kFieldAttributePrivate)
        .Get()
        ->hasReferences = false;
    RegisterManagedValueType<SceneManagement::LoadSceneMode>(image, "DerozEngine.SceneManagement", "LoadSceneMode");
    RegisterManagedClass<SceneManagement::SceneManager>(image, "DerozEngine.SceneManagement", "SceneManager");
}

void RegisterLogClasses(ManagedImage* image)
{
    // ILogHandler comes first in this group because ILogger, Logger and DebugLogHandler all pass
    // its s_Class as an interface.
    RegisterManagedInterface<ILogHandler>(image, "DerozEngine", "ILogHandler")
        .Method<&ILogHandler::LogFormat>("LogFormat", kInterfaceMethod)
        .Method<&ILogHandler::LogException>("LogException", kInterfaceMethod);
    // The casts are to member function pointers, since Log is an instance method, and select the
    // overload with or without the context object. System::Object and DerozEngine::Object are both
    // written in full to keep the two parameter types apart.
    RegisterManagedInterface<ILogger>(image, "DerozEngine", "ILogger")
        .Interface(ILogHandler::s_Class)
        .Method<static_cast<void (ILogger::*)(LogType, System::Object*)>(&ILogger::Log)>("Log", kInterfaceMethod)
        .Method<static_cast<void (ILogger::*)(LogType, System::Object*, DerozEngine::Object*)>(&ILogger::Log)>(
            "Log", kInterfaceMethod);
    // Logger lists ILogHandler as well as ILogger, although ILogger already names it as its own
    // interface. Construct is registered as .ctor, the name .NET metadata gives every instance
    // constructor. LogFormat and LogException are virtual because they fill the interface slots,
    // while IsLogTypeAllowed is an ordinary instance method.
    RegisterManagedClass<Logger>(image, "DerozEngine", "Logger")
        .Interface(ILogger::s_Class)
        .Interface(ILogHandler::s_Class)
        .Method<&Logger::Construct>(".ctor")
        .Method<&Logger::IsLogTypeAllowed>("IsLogTypeAllowed")
        .Method<&Logger::LogFormat>("LogFormat", kPublicVirtual)
        .Method<&Logger::LogException>("LogException", kPublicVirtual);
    // The two interface methods are virtual instance methods, whereas the Internal_ pair is static
    // and takes no part in interface dispatch.
    RegisterManagedClass<DebugLogHandler>(image, "DerozEngine", "DebugLogHandler")
        .Interface(ILogHandler::s_Class)
        .Method<&DebugLogHandler::LogFormat>("LogFormat", kPublicVirtual)
        .Method<&DebugLogHandler::LogException>("LogException", kPublicVirtual)
        .Method<&DebugLogHandler::Internal_Log>("Internal_Log", kPublicStatic)
        .Method<&DebugLogHandler::Internal_LogException>("Internal_LogException", kPublicStatic);
    // Each cast fixes the exact signature that becomes visible under the managed name. LogError is
    // registered only in its form with a single System::Object argument.
    RegisterManagedClass<Debug>(image, "DerozEngine", "Debug")
        .Method<static_cast<void (*)(System::Object*)>(&Debug::Log)>("Log", kPublicStatic)
        .Method<static_cast<void (*)(System::Object*, DerozEngine::Object*)>(&Debug::Log)>("Log", kPublicStatic)
        .Method<static_cast<void (*)(System::Object*)>(&Debug::LogError)>("LogError", kPublicStatic)
        .Method<static_cast<void (*)(System::Exception*)>(&Debug::LogException)>("LogException", kPublicStatic);

    // The class is kept in a local because the delegate registered next is nested in it.
    ManagedClass* const display = RegisterManagedClass<Display>(image, "DerozEngine", "Display")
                                      .Field(DEROZ_FIELD(Display, m_Ptr), kFieldAttributePrivate)
                                      .Method<&Display::RecreateDisplayList>("RecreateDisplayList", kPublicStatic)
                                      .Method<&Display::FireDisplaysUpdated>("FireDisplaysUpdated", kPublicStatic)
                                      .Get();
    RegisterManagedClass<DisplaysUpdatedDelegate>(image, "DerozEngine", "Display/DisplaysUpdatedDelegate")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(display)
        .Method<&DisplaysUpdatedDelegate::Invoke>("Invoke", kPublicVirtual);
}

void RegisterAttributeClasses(ManagedImage* image)
{
    // Registers an attribute class in the DerozEngine namespace directly below System.Attribute.
    // The pointer argument only carries the type to deduce T from; it is null at each call and is
    // never dereferenced. The builder is returned so that a caller can chain fields and methods,
    // and plain markers simply drop it.
    const auto attribute = [image](auto* typed, const char* name)
    {
        using T = std::remove_pointer_t<decltype(typed)>;
        return RegisterManagedClass<T>(image, "DerozEngine", name).Parent(System::Attribute::s_Class);
    };
    attribute(static_cast<SingleComponentAttribute*>(nullptr), "SingleComponentAttribute");
    attribute(static_cast<RequiresComponentsAttribute*>(nullptr), "RequiresComponentsAttribute")
        .Field(DEROZ_FIELD(RequiresComponentsAttribute, m_Type0))
        .Field(DEROZ_FIELD(RequiresComponentsAttribute, m_Type1))
        .Field(DEROZ_FIELD(RequiresComponentsAttribute, m_Type2));
    attribute(static_cast<RunInEditModeAttribute*>(nullptr), "RunInEditModeAttribute");
    attribute(static_cast<AssemblyIsEditorAssembly*>(nullptr), "AssemblyIsEditorAssembly");
    attribute(static_cast<HideInInspector*>(nullptr), "HideInInspector");
    attribute(static_cast<CommandMenuAttribute*>(nullptr), "CommandMenuAttribute")
        .Field(DEROZ_FIELD(CommandMenuAttribute, m_Label), kFieldAttributePrivate);
    // This has to precede ValueRangeAttribute, VerticalSpaceAttribute and SectionHeaderAttribute,
    // which pass its s_Class as their parent.
    attribute(static_cast<PropertyDrawerAttribute*>(nullptr), "PropertyDrawerAttribute")
        .Field(DEROZ_FIELD(PropertyDrawerAttribute, m_Order), kFieldAttributePrivate)
        .Method<&PropertyDrawerAttribute::get_order>("get_order")
        .Method<&PropertyDrawerAttribute::set_order>("set_order");
    // Registered without the helper, which would set System.Attribute as the parent; this class
    // derives from PropertyDrawerAttribute and so takes over its order property.
    RegisterManagedClass<ValueRangeAttribute>(image, "DerozEngine", "ValueRangeAttribute")
        .Parent(PropertyDrawerAttribute::s_Class)
        .Field(DEROZ_FIELD(ValueRangeAttribute, m_Min))
        .Field(DEROZ_FIELD(ValueRangeAttribute, m_Max))
        .Method<&ValueRangeAttribute::Construct>(".ctor");
    // Two constructors share the name .ctor, one without arguments and one taking a float. The
    // casts choose between the Construct overloads, and the runtime tells the two apart by their
    // parameters.
    RegisterManagedClass<VerticalSpaceAttribute>(image, "DerozEngine", "VerticalSpaceAttribute")
        .Parent(PropertyDrawerAttribute::s_Class)
        .Field(DEROZ_FIELD(VerticalSpaceAttribute, m_Height))
        .Method<static_cast<void (VerticalSpaceAttribute::*)()>(&VerticalSpaceAttribute::Construct)>(".ctor")
        .Method<static_cast<void (VerticalSpaceAttribute::*)(float)>(&VerticalSpaceAttribute::Construct)>(".ctor");
    attribute(static_cast<RPC*>(nullptr), "RPC");
    attribute(static_cast<LoadTypeAttribute*>(nullptr), "LoadTypeAttribute")
        .Field(DEROZ_FIELD(LoadTypeAttribute, m_LoadType), kFieldAttributePrivate)
        .Method<&LoadTypeAttribute::get_loadType>("get_loadType")
        .Method<&LoadTypeAttribute::set_loadType>("set_loadType");
    // The helper above fixes the namespace to DerozEngine, so this class, which lives in
    // DerozEngine.Serialization, is registered in full.
    RegisterManagedClass<FormerlySerializedAsAttribute>(image, "DerozEngine.Serialization",
                                                        "FormerlySerializedAsAttribute")
        .Parent(System::Attribute::s_Class)
        .Field(DEROZ_FIELD(FormerlySerializedAsAttribute, m_oldName), kFieldAttributePrivate)
        .Method<&FormerlySerializedAsAttribute::Construct>(".ctor")
        .Method<&FormerlySerializedAsAttribute::get_oldName>("get_oldName");
    // Works like the helper above but for the DerozEngine.Scripting namespace. It returns nothing,
    // so it suits only attributes without fields or methods to describe.
    const auto scriptingMarker = [image](auto* typed, const char* name)
    {
        using T = std::remove_pointer_t<decltype(typed)>;
        RegisterManagedClass<T>(image, "DerozEngine.Scripting", name).Parent(System::Attribute::s_Class);
    };
    scriptingMarker(static_cast<PreserveMemberAttribute*>(nullptr), "PreserveMemberAttribute");
    scriptingMarker(static_cast<RequiredByNativeCodeAttribute*>(nullptr), "RequiredByNativeCodeAttribute");
    scriptingMarker(static_cast<UsedByNativeCodeAttribute*>(nullptr), "UsedByNativeCodeAttribute");
    scriptingMarker(static_cast<GeneratedByBindingsAttribute*>(nullptr), "GeneratedByBindingsAttribute");
    RegisterManagedClass<SectionHeaderAttribute>(image, "DerozEngine", "SectionHeaderAttribute")
        .Parent(PropertyDrawerAttribute::s_Class)
        .Field(DEROZ_FIELD(SectionHeaderAttribute, m_Header));
    attribute(static_cast<NativeStructAlignmentAttribute*>(nullptr), "NativeStructAlignmentAttribute")
        .Field(DEROZ_FIELD(NativeStructAlignmentAttribute, m_Alignment));
    // Equals and GetHashCode are registered as virtual because they override the methods of
    // System.Object. They belong together: .NET requires equal objects to give equal hash codes.
    attribute(static_cast<ParameterDefaultAttribute*>(nullptr), "ParameterDefaultAttribute")
        .Field(DEROZ_FIELD(ParameterDefaultAttribute, m_Value))
        .Method<&ParameterDefaultAttribute::get_Value>("get_Value")
        .Method<&ParameterDefaultAttribute::Equals>("Equals", kPublicVirtual)
        .Method<&ParameterDefaultAttribute::GetHashCode>("GetHashCode", kPublicVirtual);
    attribute(static_cast<ApiMarkerAttribute*>(nullptr), "ApiMarkerAttribute");

    RegisterManagedClass<AttributeHelperEngine>(image, "DerozEngine", "AttributeHelperEngine")
        .Method<&AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion>(
            "GetParentTypeDisallowingMultipleInclusion", kPublicStatic)
        .Method<&AttributeHelperEngine::GetRequiredComponents>("GetRequiredComponents", kPublicStatic)
        .Method<&AttributeHelperEngine::CheckIsEditorScript>("CheckIsEditorScript", kPublicStatic);

    // Only fields are described. The private flag applies to the managed view of them; DEROZ_FIELD
    // still reaches the C++ members from this function.
    RegisterManagedClass<HostData>(image, "DerozEngine", "HostData")
        .Field(DEROZ_FIELD(HostData, m_Nat), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HostData, m_GameType), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HostData, m_GameName), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HostData, m_ConnectedPlayers), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HostData, m_PlayerLimit), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HostData, m_IP), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HostData, m_Port), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HostData, m_PasswordProtected), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HostData, m_Comment), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HostData, m_GUID), kFieldAttributePrivate);
    // As with Scene, clearing hasReferences is valid only while none of these fields refers to a
    // managed object.
    RegisterManagedValueType<HumanLimit>(image, "DerozEngine", "HumanLimit")
        .Field(DEROZ_FIELD(HumanLimit, m_Min), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HumanLimit, m_Max), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HumanLimit, m_Center), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HumanLimit, m_AxisLength), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HumanLimit, m_UseDefaultValues), kFieldAttributePrivate)
        .Get()
        ->hasReferences = false;
    // Unlike HumanLimit, this type keeps hasReferences as the registration sets it. The field
    // limit is also the only one here without the private flag.
    RegisterManagedValueType<HumanBone>(image, "DerozEngine", "HumanBone")
        .Field(DEROZ_FIELD(HumanBone, m_BoneName), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HumanBone, m_HumanName), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HumanBone, limit));
}
} // namespace

// The groups pass no results to one another, and none uses a class registered by another group as
// a parent, interface or outer type. Base classes taken from elsewhere, such as YieldInstruction,
// Object and Component, need a usable s_Class before this function is called.
void RegisterDerozEngineCoreApiClasses(ManagedImage* image)
{
    RegisterApplicationClasses(image);
    RegisterSceneAndTimeClasses(image);
    RegisterLogClasses(image);
    RegisterAttributeClasses(image);
}
