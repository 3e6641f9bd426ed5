/*
 * Describes the core engine classes to the managed runtime, so that their fields and methods can
 * be found by managed name. RegisterDerozEngineCoreApiClasses runs four groups in turn, all on the
 * same image. Each registration starts a chain that adds parent, flags, fields and methods, and
 * Get() hands out the class where a later statement needs it. Order matters inside a group: a
 * parent, an outer class or an interface is registered before the class that refers to it. Base
 * classes not registered here, such as Component or System::Attribute, need their s_Class set
 * before the call.
 */
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/AsyncOperation.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Objects/AssetBundleRequests.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace
{
using namespace DerozEngine;

// The flags are bits joined by OR. A static method needs the static bit named, since the calls for
// instance methods leave the flags argument out.
constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
// In .NET metadata an interface method is both abstract and virtual: it has a slot but no body.
constexpr uint16_t kInterfaceMethod = kMethodAttributePublic | kMethodAttributeAbstract | kMethodAttributeVirtual;

// Registers the application, asynchronous operation and audio clip classes.
// System::MulticastDelegate, YieldInstruction and Object are used as parents without being
// registered here, so they have to exist already.
void RegisterApplicationClasses(ManagedImage* image)
{
    // Sealed together with abstract is how .NET metadata writes a static class. The handlers are
    // private to managed code although the C++ members are public. Only the methods listed get an
    // entry: get_isEditor, for one, is declared in C++ but not named here, and a new method needs
    // its own line.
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
    // Nested needs the Application class, so this comes second, although the handler fields above
    // already name LogCallback* through TypeOf. The "/" in the name separates outer and nested
    // class. Invoke carries the virtual flag, as .NET requires of delegates, though the C++ method
    // is not declared virtual.
    RegisterManagedClass<LogCallback>(image, "DerozEngine", "Application/LogCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(application)
        .Method<&LogCallback::Invoke>("Invoke", kPublicVirtual);
    // The nested name has the same spelling as in the signature text that
    // RequestAdvertisingIdentifierAsync passes to the engine.
    RegisterManagedClass<AdvertisingIdentifierCallback>(image, "DerozEngine",
                                                        "Application/AdvertisingIdentifierCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(application)
        .Method<&AdvertisingIdentifierCallback::Invoke>("Invoke", kPublicVirtual);

    // Finalizer() belongs to the Finalize override, which gives the engine's reference back. The
    // offset of m_Ptr comes from offsetof, so it follows the C++ layout. The priority and scene
    // activation accessors have no entry here.
    RegisterManagedClass<AsyncOperation>(image, "DerozEngine", "AsyncOperation")
        .Parent(YieldInstruction::s_Class)
        .Finalizer()
        .Field("m_Ptr", offsetof(AsyncOperation, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
        .Method<&AsyncOperation::get_isDone>("get_isDone")
        .Method<&AsyncOperation::get_progress>("get_progress");
    // Derives from AsyncOperation, whose s_Class is read here, so the statement above has to run
    // first. The inherited m_Ptr and getters are not listed again.
    RegisterManagedClass<AssetBundleCreateRequest>(image, "DerozEngine", "AssetBundleCreateRequest")
        .Parent(AsyncOperation::s_Class)
        .Method<&AssetBundleCreateRequest::get_assetBundle>("get_assetBundle")
        .Method<&AssetBundleCreateRequest::DisableCompatibilityChecks>("DisableCompatibilityChecks");
    // Another child of AsyncOperation; it depends on that class alone and not on
    // AssetBundleCreateRequest.
    RegisterManagedClass<AssetBundleRequest>(image, "DerozEngine", "AssetBundleRequest")
        .Parent(AsyncOperation::s_Class)
        .Method<&AssetBundleRequest::get_asset>("get_asset")
        .Method<&AssetBundleRequest::get_allAssets>("get_allAssets");

    // Kept in a variable because both callback delegates below are nested in it. The two callback
    // fields hold those delegates and are private to managed code.
    ManagedClass* const audioClip =
        RegisterManagedClass<AudioClip>(image, "DerozEngine", "AudioClip")
            .Parent(Object::s_Class)
            .Field(DEROZ_FIELD(AudioClip, m_PCMReaderCallback), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(AudioClip, m_PCMSetPositionCallback), kFieldAttributePrivate)
            .Method<&AudioClip::InvokePCMReaderCallback_Internal>("InvokePCMReaderCallback_Internal")
            .Method<&AudioClip::InvokePCMSetPositionCallback_Internal>("InvokePCMSetPositionCallback_Internal")
            .Get();
    // Follows the pattern of LogCallback: multicast parent, outer class, then a virtual Invoke.
    RegisterManagedClass<PCMReaderCallback>(image, "DerozEngine", "AudioClip/PCMReaderCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(audioClip)
        .Method<&PCMReaderCallback::Invoke>("Invoke", kPublicVirtual);
    RegisterManagedClass<PCMSetPositionCallback>(image, "DerozEngine", "AudioClip/PCMSetPositionCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(audioClip)
        .Method<&PCMSetPositionCallback::Invoke>("Invoke", kPublicVirtual);
}

// Registers transforms, time, random numbers, preferences and scenes. Component has to be
// registered before the call, as the parent of Transform, and so does the IEnumerator interface
// that the enumerator names.
void RegisterSceneAndTimeClasses(ManagedImage* image)
{
    // An enumeration without listed members; it comes before Transform, whose Rotate overloads
    // take a Space.
    RegisterManagedValueType<Space>(image, "DerozEngine", "Space");
    // Methods with a single C++ form go in by plain address. SetParent and Rotate are picked with
    // a static_cast to the exact signature, because the address of an overloaded method is
    // ambiguous as a template argument. Both Rotate entries share one managed name and differ only
    // in parameters, so a lookup by name alone cannot tell them apart.
    ManagedClass* const transform =
        RegisterManagedClass<Transform>(image, "DerozEngine", "Transform")
            .Parent(Component::s_Class)
            .Method<&Transform::get_position>("get_position")
            .Method<&Transform::set_position>("set_position")
            .Method<&Transform::get_localPosition>("get_localPosition")
            .Method<&Transform::set_localPosition>("set_localPosition")
            .Method<&Transform::get_rotation>("get_rotation")
            .Method<&Transform::set_rotation>("set_rotation")
            .Method<&Transform::get_localRotation>("get_localRotation")
            .Method<&Transform::set_localRotation>("set_localRotation")
            .Method<&Transform::get_localScale>("get_localScale")
            .Method<&Transform::set_localScale>("set_localScale")
            .Method<&Transform::get_eulerAngles>("get_eulerAngles")
            .Method<&Transform::set_eulerAngles>("set_eulerAngles")
            .Method<&Transform::get_right>("get_right")
            .Method<&Transform::get_forward>("get_forward")
            .Method<&Transform::get_worldToLocalMatrix>("get_worldToLocalMatrix")
            .Method<&Transform::get_parent>("get_parent")
            .Method<&Transform::set_parent>("set_parent")
            .Method<static_cast<void (Transform::*)(Transform*, bool)>(&Transform::SetParent)>("SetParent")
            .Method<static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Rotate)>("Rotate")
            .Method<static_cast<void (Transform::*)(Vector3, float, Space)>(&Transform::Rotate)>("Rotate")
            .Method<&Transform::RotateAround>("RotateAround")
            .Method<&Transform::TransformDirection>("TransformDirection")
            .Method<&Transform::TransformPoint>("TransformPoint")
            .Method<&Transform::InverseTransformPoint>("InverseTransformPoint")
            .Method<&Transform::get_childCount>("get_childCount")
            .Method<&Transform::GetChild>("GetChild")
            .Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling")
            .Method<&Transform::SetSiblingIndex>("SetSiblingIndex")
            .Method<&Transform::Find>("Find")
            .Method<&Transform::FindChild>("FindChild")
            .Method<&Transform::IsChildOf>("IsChildOf")
            .Method<&Transform::GetEnumerator>("GetEnumerator", kPublicVirtual)
            .Get();
    // The managed field names outer and currentIndex differ from the C++ members m_Outer and
    // m_CurrentIndex, so name, offset and type are written out instead of using DEROZ_FIELD. The
    // type is sealed but not flagged public. MoveNext, get_Current and Reset are virtual because
    // they fill the slots of IEnumerator.
    RegisterManagedClass<Transform::Enumerator>(image, "DerozEngine", "Transform/Enumerator")
        .Nested(transform)
        .Flags(kTypeAttributeSealed)
        .Interface(System::Collections::IEnumerator::s_Class)
        .Field("outer", offsetof(Transform::Enumerator, m_Outer), TypeOf<Transform*>(), kFieldAttributePrivate)
        .Field("currentIndex", offsetof(Transform::Enumerator, m_CurrentIndex), TypeOf<int32_t>(),
               kFieldAttributePrivate)
        .Method<&Transform::Enumerator::MoveNext>("MoveNext", kPublicVirtual)
        .Method<&Transform::Enumerator::get_Current>("get_Current", kPublicVirtual)
        .Method<&Transform::Enumerator::Reset>("Reset", kPublicVirtual);
    // Static accessors only, with no fields. Of the listed values timeScale alone has a setter
    // entry; the others can only be read through this registration.
    RegisterManagedClass<Time>(image, "DerozEngine", "Time")
        .Method<&Time::get_time>("get_time", kPublicStatic)
        .Method<&Time::get_deltaTime>("get_deltaTime", kPublicStatic)
        .Method<&Time::get_unscaledTime>("get_unscaledTime", kPublicStatic)
        .Method<&Time::get_unscaledDeltaTime>("get_unscaledDeltaTime", kPublicStatic)
        .Method<&Time::get_fixedDeltaTime>("get_fixedDeltaTime", kPublicStatic)
        .Method<&Time::get_timeScale>("get_timeScale", kPublicStatic)
        .Method<&Time::set_timeScale>("set_timeScale", kPublicStatic)
        .Method<&Time::get_realtimeSinceStartup>("get_realtimeSinceStartup", kPublicStatic);
    // Range exists for float and for int32_t under the same managed name, so each cast selects one
    // overload. RandomRangeInt has a name of its own and needs no cast.
    RegisterManagedClass<Random>(image, "DerozEngine", "Random")
        .Method<&Random::get_value>("get_value", kPublicStatic)
        .Method<static_cast<float (*)(float, float)>(&Random::Range)>("Range", kPublicStatic)
        .Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Random::Range)>("Range", kPublicStatic)
        .Method<&Random::RandomRangeInt>("RandomRangeInt", kPublicStatic);
    // GetInt and GetFloat are each listed twice, with and without a second argument of the value's
    // type. The one-argument forms need their own entries, because a C++ function pointer carries
    // no default arguments.
    RegisterManagedClass<PlayerPrefs>(image, "DerozEngine", "PlayerPrefs")
        .Method<&PlayerPrefs::SetInt>("SetInt", kPublicStatic)
        .Method<&PlayerPrefs::SetFloat>("SetFloat", kPublicStatic)
        .Method<static_cast<int32_t (*)(System::String*, int32_t)>(&PlayerPrefs::GetInt)>("GetInt", kPublicStatic)
        .Method<static_cast<int32_t (*)(System::String*)>(&PlayerPrefs::GetInt)>("GetInt", kPublicStatic)
        .Method<static_cast<float (*)(System::String*, float)>(&PlayerPrefs::GetFloat)>("GetFloat", kPublicStatic)
        .Method<static_cast<float (*)(System::String*)>(&PlayerPrefs::GetFloat)>("GetFloat", kPublicStatic)
        .Method<&PlayerPrefs::HasKey>("HasKey", kPublicStatic)
        .Method<&PlayerPrefs::DeleteKey>("DeleteKey", kPublicStatic)
        .Method<&PlayerPrefs::DeleteAll>("DeleteAll", kPublicStatic);

    using SceneManagement::LoadSceneMode;
    using SceneManagement::Scene;
    using SceneManagement::SceneManager;
    // A value type whose one listed field is m_Handle. GetHashCode and Equals are flagged virtual
    // since they override the methods every .NET object has. Get() ends the chain so that
    // hasReferences can be set on the class; false fits only as long as no field holds a managed
    // reference.
    RegisterManagedValueType<Scene>(image, "DerozEngine.SceneManagement", "Scene")
        .Field(DEROZ_FIELD(Scene, m_Handle), kFieldAttributePrivate)
        .Method<&Scene::get_name>("get_name")
        .Method<&Scene::get_buildIndex>("get_buildIndex")
        .Method<&Scene::GetHashCode>("GetHashCode", kPublicVirtual)
        .Method<&Scene::Equals>("Equals", kPublicVirtual)
        .Get()
        ->hasReferences = false;
    // Registered ahead of SceneManager, whose load methods take it as a parameter.
    RegisterManagedValueType<LoadSceneMode>(image, "DerozEngine.SceneManagement", "LoadSceneMode");
    // LoadScene takes a name or an index, each with or without a mode, which makes four entries
    // under one name. LoadSceneAsync is listed for the index only, in two forms, and both return
    // the AsyncOperation registered by the first group. LoadSceneAsyncNameIndexInternal has one
    // C++ form and goes in without a cast.
    RegisterManagedClass<SceneManager>(image, "DerozEngine.SceneManagement", "SceneManager")
        .Method<&SceneManager::get_sceneCountInBuildSettings>("get_sceneCountInBuildSettings", kPublicStatic)
        .Method<&SceneManager::GetActiveScene>("GetActiveScene", kPublicStatic)
        .Method<&SceneManager::GetSceneAt>("GetSceneAt", kPublicStatic)
        .Method<static_cast<void (*)(System::String*)>(&SceneManager::LoadScene)>("LoadScene", kPublicStatic)
        .Method<static_cast<void (*)(System::String*, LoadSceneMode)>(&SceneManager::LoadScene)>("LoadScene",
                                                                                                 kPublicStatic)
        .Method<static_cast<void (*)(int32_t)>(&SceneManager::LoadScene)>("LoadScene", kPublicStatic)
        .Method<static_cast<void (*)(int32_t, LoadSceneMode)>(&SceneManager::LoadScene)>("LoadScene", kPublicStatic)
        .Method<static_cast<AsyncOperation* (*)(int32_t)>(&SceneManager::LoadSceneAsync)>("LoadSceneAsync",
                                                                                          kPublicStatic)
        .Method<static_cast<AsyncOperation* (*)(int32_t, LoadSceneMode)>(&SceneManager::LoadSceneAsync)>(
            "LoadSceneAsync", kPublicStatic)
        .Method<&SceneManager::LoadSceneAsyncNameIndexInternal>("LoadSceneAsyncNameIndexInternal", kPublicStatic);
}

// Registers the logging interfaces, the classes that implement them, and the display class. The
// interfaces come first because the classes below read their s_Class.
void RegisterLogClasses(ManagedImage* image)
{
    // The root of the logging types: ILogger, Logger and DebugLogHandler all refer to it, so it
    // has to stay first.
    RegisterManagedInterface<ILogHandler>(image, "DerozEngine", "ILogHandler")
        .Method<&ILogHandler::LogFormat>("LogFormat", kInterfaceMethod)
        .Method<&ILogHandler::LogException>("LogException", kInterfaceMethod);
    // Names ILogHandler as its own interface and adds only the Log overloads. LogFormat and
    // LogException are not repeated, since they belong to ILogHandler.
    RegisterManagedInterface<ILogger>(image, "DerozEngine", "ILogger")
        .Interface(ILogHandler::s_Class)
        .Method<static_cast<void (ILogger::*)(LogType, System::Object*)>(&ILogger::Log)>("Log", kInterfaceMethod)
        .Method<static_cast<void (ILogger::*)(LogType, System::Object*, DerozEngine::Object*)>(&ILogger::Log)>(
            "Log", kInterfaceMethod);
    // Lists ILogHandler as well as ILogger, although ILogger already names it, as .NET metadata
    // usually does for inherited interfaces. Construct is an ordinary C++ method; the name ".ctor"
    // makes it the managed constructor.
    RegisterManagedClass<Logger>(image, "DerozEngine", "Logger")
        .Interface(ILogger::s_Class)
        .Interface(ILogHandler::s_Class)
        .Method<&Logger::Construct>(".ctor")
        .Method<&Logger::IsLogTypeAllowed>("IsLogTypeAllowed")
        .Method<&Logger::LogFormat>("LogFormat", kPublicVirtual)
        .Method<&Logger::LogException>("LogException", kPublicVirtual);
    // LogFormat and LogException are virtual, as implementations of ILogHandler. The two Internal_
    // functions are static, so they are called without an instance.
    RegisterManagedClass<DebugLogHandler>(image, "DerozEngine", "DebugLogHandler")
        .Interface(ILogHandler::s_Class)
        .Method<&DebugLogHandler::LogFormat>("LogFormat", kPublicVirtual)
        .Method<&DebugLogHandler::LogException>("LogException", kPublicVirtual)
        .Method<&DebugLogHandler::Internal_Log>("Internal_Log", kPublicStatic)
        .Method<&DebugLogHandler::Internal_LogException>("Internal_LogException", kPublicStatic);
    // The casts choose among overloads. For LogError and LogException only the one-argument form
    // gets an entry, while Log has a second one that also takes a DerozEngine::Object.
    RegisterManagedClass<Debug>(image, "DerozEngine", "Debug")
        .Method<static_cast<void (*)(System::Object*)>(&Debug::Log)>("Log", kPublicStatic)
        .Method<static_cast<void (*)(System::Object*, DerozEngine::Object*)>(&Debug::Log)>("Log", kPublicStatic)
        .Method<static_cast<void (*)(System::Object*)>(&Debug::LogError)>("LogError", kPublicStatic)
        .Method<static_cast<void (*)(System::Exception*)>(&Debug::LogException)>("LogException", kPublicStatic);

    // Kept for the nested delegate below. m_Ptr is an instance field, while both listed methods
    // are static and need no Display object.
    ManagedClass* const display = RegisterManagedClass<Display>(image, "DerozEngine", "Display")
                                      .Field(DEROZ_FIELD(Display, m_Ptr), kFieldAttributePrivate)
                                      .Method<&Display::RecreateDisplayList>("RecreateDisplayList", kPublicStatic)
                                      .Method<&Display::FireDisplaysUpdated>("FireDisplaysUpdated", kPublicStatic)
                                      .Get();
    // A nested delegate like those of Application and AudioClip, with Display as its outer class.
    RegisterManagedClass<DisplaysUpdatedDelegate>(image, "DerozEngine", "Display/DisplaysUpdatedDelegate")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(display)
        .Method<&DisplaysUpdatedDelegate::Invoke>("Invoke", kPublicVirtual);
}

// Registers the attributes, the engine that queries them, and a few data types.
// PropertyDrawerAttribute has to precede the attributes derived from it, and HumanLimit precedes
// HumanBone, which contains one.
void RegisterAttributeClasses(ManagedImage* image)
{
    // The pointer argument is null and serves only to carry the type: remove_pointer_t turns
    // SingleComponentAttribute* into SingleComponentAttribute. It is never dereferenced. The chain
    // is returned, so a caller can go on adding fields and methods.
    const auto attribute = [image](auto* typed, const char* name)
    {
        using T = std::remove_pointer_t<decltype(typed)>;
        return RegisterManagedClass<T>(image, "DerozEngine", name).Parent(System::Attribute::s_Class);
    };
    // A pure marker: its presence on a class is the whole message, so the returned chain is
    // dropped.
    attribute(static_cast<SingleComponentAttribute*>(nullptr), "SingleComponentAttribute");
    // The three type slots that GetRequiredComponents reads. No private flag is given, so they
    // take the default of Field, unlike most fields here.
    attribute(static_cast<RequiresComponentsAttribute*>(nullptr), "RequiresComponentsAttribute")
        .Field(DEROZ_FIELD(RequiresComponentsAttribute, m_Type0))
        .Field(DEROZ_FIELD(RequiresComponentsAttribute, m_Type1))
        .Field(DEROZ_FIELD(RequiresComponentsAttribute, m_Type2));
    // Another marker without fields; CheckIsEditorScript looks for its class.
    attribute(static_cast<RunInEditModeAttribute*>(nullptr), "RunInEditModeAttribute");
    attribute(static_cast<AssemblyIsEditorAssembly*>(nullptr), "AssemblyIsEditorAssembly");
    attribute(static_cast<SharedBetweenAnimatorsAttribute*>(nullptr), "SharedBetweenAnimatorsAttribute");
    attribute(static_cast<HideInInspector*>(nullptr), "HideInInspector");
    attribute(static_cast<ImageEffectOpaque*>(nullptr), "ImageEffectOpaque");
    attribute(static_cast<ImageEffectTransformsToLDR*>(nullptr), "ImageEffectTransformsToLDR");
    // Only the label field is listed; Construct has no ".ctor" entry here.
    attribute(static_cast<CommandMenuAttribute*>(nullptr), "CommandMenuAttribute")
        .Field(DEROZ_FIELD(CommandMenuAttribute, m_Label), kFieldAttributePrivate);
    // Both Construct overloads become ".ctor", told apart by the cast. The one-argument form
    // passes order 0 on to the other, so both leave the two fields set.
    attribute(static_cast<ComponentMenuAttribute*>(nullptr), "ComponentMenuAttribute")
        .Field(DEROZ_FIELD(ComponentMenuAttribute, m_MenuPath), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ComponentMenuAttribute, m_Order), kFieldAttributePrivate)
        .Method<static_cast<void (ComponentMenuAttribute::*)(System::String*)>(&ComponentMenuAttribute::Construct)>(
            ".ctor")
        .Method<static_cast<void (ComponentMenuAttribute::*)(System::String*, int32_t)>(
            &ComponentMenuAttribute::Construct)>(".ctor");
    // The base of the range, spacing and header attributes below, which read its s_Class and
    // inherit m_Order with its accessors.
    attribute(static_cast<PropertyDrawerAttribute*>(nullptr), "PropertyDrawerAttribute")
        .Field(DEROZ_FIELD(PropertyDrawerAttribute, m_Order), kFieldAttributePrivate)
        .Method<&PropertyDrawerAttribute::get_order>("get_order")
        .Method<&PropertyDrawerAttribute::set_order>("set_order");
    // Does not go through the helper above, because that one fixes System::Attribute as the
    // parent. Construct has a single form here and needs no cast.
    RegisterManagedClass<ValueRangeAttribute>(image, "DerozEngine", "ValueRangeAttribute")
        .Parent(PropertyDrawerAttribute::s_Class)
        .Field(DEROZ_FIELD(ValueRangeAttribute, m_Min))
        .Field(DEROZ_FIELD(ValueRangeAttribute, m_Max))
        .Method<&ValueRangeAttribute::Construct>(".ctor");
    // Two constructors again: the one without arguments stores kDefaultHeight, 8, and the other
    // stores the height it is given.
    RegisterManagedClass<VerticalSpaceAttribute>(image, "DerozEngine", "VerticalSpaceAttribute")
        .Parent(PropertyDrawerAttribute::s_Class)
        .Field(DEROZ_FIELD(VerticalSpaceAttribute, m_Height))
        .Method<static_cast<void (VerticalSpaceAttribute::*)()>(&VerticalSpaceAttribute::Construct)>(".ctor")
        .Method<static_cast<void (VerticalSpaceAttribute::*)(float)>(&VerticalSpaceAttribute::Construct)>(".ctor");
    attribute(static_cast<RPC*>(nullptr), "RPC");
    // The field is private, so managed code sets it through set_loadType; no constructor is
    // listed.
    attribute(static_cast<LoadTypeAttribute*>(nullptr), "LoadTypeAttribute")
        .Field(DEROZ_FIELD(LoadTypeAttribute, m_LoadType), kFieldAttributePrivate)
        .Method<&LoadTypeAttribute::get_loadType>("get_loadType")
        .Method<&LoadTypeAttribute::set_loadType>("set_loadType");
    // Registered directly since it lives in the DerozEngine.Serialization namespace, which the
    // helper does not offer.
    RegisterManagedClass<FormerlySerializedAsAttribute>(image, "DerozEngine.Serialization",
                                                        "FormerlySerializedAsAttribute")
        .Parent(System::Attribute::s_Class)
        .Field(DEROZ_FIELD(FormerlySerializedAsAttribute, m_oldName), kFieldAttributePrivate)
        .Method<&FormerlySerializedAsAttribute::Construct>(".ctor")
        .Method<&FormerlySerializedAsAttribute::get_oldName>("get_oldName");
    // The same type trick for the scripting namespace. It returns nothing, because these markers
    // have no members to add.
    const auto scriptingMarker = [image](auto* typed, const char* name)
    {
        using T = std::remove_pointer_t<decltype(typed)>;
        RegisterManagedClass<T>(image, "DerozEngine.Scripting", name).Parent(System::Attribute::s_Class);
    };
    scriptingMarker(static_cast<PreserveMemberAttribute*>(nullptr), "PreserveMemberAttribute");
    scriptingMarker(static_cast<RequiredByNativeCodeAttribute*>(nullptr), "RequiredByNativeCodeAttribute");
    scriptingMarker(static_cast<UsedByNativeCodeAttribute*>(nullptr), "UsedByNativeCodeAttribute");
    scriptingMarker(static_cast<GeneratedByBindingsAttribute*>(nullptr), "GeneratedByBindingsAttribute");
    // Comes back to PropertyDrawerAttribute as parent, so it skips the helper too.
    RegisterManagedClass<SectionHeaderAttribute>(image, "DerozEngine", "SectionHeaderAttribute")
        .Parent(PropertyDrawerAttribute::s_Class)
        .Field(DEROZ_FIELD(SectionHeaderAttribute, m_Header));
    attribute(static_cast<NativeStructAlignmentAttribute*>(nullptr), "NativeStructAlignmentAttribute")
        .Field(DEROZ_FIELD(NativeStructAlignmentAttribute, m_Alignment));
    // Equals and GetHashCode are flagged virtual because they override the inherited methods; they
    // compare and hash by the stored value.
    attribute(static_cast<ParameterDefaultAttribute*>(nullptr), "ParameterDefaultAttribute")
        .Field(DEROZ_FIELD(ParameterDefaultAttribute, m_Value))
        .Method<&ParameterDefaultAttribute::get_Value>("get_Value")
        .Method<&ParameterDefaultAttribute::Equals>("Equals", kPublicVirtual)
        .Method<&ParameterDefaultAttribute::GetHashCode>("GetHashCode", kPublicVirtual);
    attribute(static_cast<ApiMarkerAttribute*>(nullptr), "ApiMarkerAttribute");

    // Lists the three queries. The static arrays and EnsureStatics stay on the C++ side, in
    // contrast to Application, whose static fields are registered.
    RegisterManagedClass<AttributeHelperEngine>(image, "DerozEngine", "AttributeHelperEngine")
        .Method<&AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion>(
            "GetParentTypeDisallowingMultipleInclusion", kPublicStatic)
        .Method<&AttributeHelperEngine::GetRequiredComponents>("GetRequiredComponents", kPublicStatic)
        .Method<&AttributeHelperEngine::CheckIsEditorScript>("CheckIsEditorScript", kPublicStatic);

    // Fields only; the accessors have no entries. m_Nat and m_PasswordProtected are int32_t in the
    // class although their accessors speak bool, so a reader of the raw field gets 0 or 1 when the
    // setter wrote it.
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
    // Holds vectors, a float and an integer but no managed pointer, so hasReferences is cleared. A
    // reference field added later would make that flag wrong.
    RegisterManagedValueType<HumanLimit>(image, "DerozEngine", "HumanLimit")
        .Field(DEROZ_FIELD(HumanLimit, m_Min), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HumanLimit, m_Max), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HumanLimit, m_Center), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HumanLimit, m_AxisLength), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HumanLimit, m_UseDefaultValues), kFieldAttributePrivate)
        .Get()
        ->hasReferences = false;
    // Two of its fields are managed strings, so hasReferences is left alone here, unlike for
    // HumanLimit. The field limit embeds a whole HumanLimit by value, which is why that type is
    // registered first.
    RegisterManagedValueType<HumanBone>(image, "DerozEngine", "HumanBone")
        .Field(DEROZ_FIELD(HumanBone, m_BoneName), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HumanBone, m_HumanName), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(HumanBone, limit));
}
} // namespace

// The one entry point outside the unnamed namespace; the group functions are reachable only from
// here.
void RegisterDerozEngineCoreApiClasses(ManagedImage* image)
{
    // Goes first because it registers AsyncOperation, the return type of the LoadSceneAsync
    // methods in the second group.
    RegisterApplicationClasses(image);
    RegisterSceneAndTimeClasses(image);
    RegisterLogClasses(image);
    RegisterAttributeClasses(image);
}
