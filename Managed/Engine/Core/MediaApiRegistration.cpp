/*
 * Describes the animation, audio, playable, font, network and cloud classes to the managed
 * runtime, so that managed metadata and the C++ types agree on names, layout and methods.
 * RegisterDerozEngineMediaApiClasses calls one helper per area, and each helper chains builder
 * calls that add flags, a parent, fields and methods to a class record. Parents are read from
 * s_Class pointers as the helpers run, so the base engine classes and System::MulticastDelegate
 * have to be registered beforehand. Where one class refers to another, as with nested delegates
 * and Action<Font>, the helper keeps the first class pointer in a local and passes it on, which
 * fixes the order of those statements.
 */
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/AnimationEvent.h"
#include "Managed/Engine/Animation/AnimationState.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Animation/AnimatorStateInfo.h"
#include "Managed/Engine/Animation/Keyframe.h"
#include "Managed/Engine/Animation/Playable.h"
#include "Managed/Engine/Audio/AudioListener.h"
#include "Managed/Engine/Audio/AudioSettings.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/Json.h"
#include "Managed/Engine/Network/AnalyticsSettings.h"
#include "Managed/Engine/Network/BitStream.h"
#include "Managed/Engine/Network/CloudService.h"
#include "Managed/Engine/Network/NetworkPlayer.h"
#include "Managed/Engine/Network/NetworkViewID.h"
#include "Managed/Engine/Text/Font.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace
{
using namespace DerozEngine;

// Attribute masks for Method entries that are static or virtual. Entries that pass no mask take
// the builder's default.
constexpr uint16_t kMediaPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
constexpr uint16_t kMediaPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;

// Registers T as a value type in the DerozEngine namespace and marks it as free of managed
// references. Use it only for records whose fields are all plain data; a record that gains a
// string, array or object field has to be registered with RegisterManagedValueType instead. T and
// the name are passed separately, so they must be kept in step by hand.
template <class T>
ManagedClassBuilder RegisterMediaRecord(ManagedImage* image, const char* name)
{
    ManagedClassBuilder builder = RegisterManagedValueType<T>(image, "DerozEngine", name);
    // Set after registration so that it overrides whatever the registration stored in the class
    // record.
    builder.Get()->hasReferences = false;
    return builder;
}

// Registers the animator records first, then the classes. Field entries tie a managed name to the
// C++ member, so renaming a member here also renames the field that managed code and reflection
// see.
void RegisterAnimationClasses(ManagedImage* image)
{
    RegisterMediaRecord<AnimatorStateInfo>(image, "AnimatorStateInfo")
        .Field(DEROZ_FIELD(AnimatorStateInfo, m_NameHash), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorStateInfo, m_PathHash), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorStateInfo, m_FullPathHash), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorStateInfo, m_Time), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorStateInfo, m_Length), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorStateInfo, m_Speed), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorStateInfo, m_SpeedModifier), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorStateInfo, m_TagHash), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorStateInfo, m_Loop), kFieldAttributePrivate);
    // The managed field names follow the C++ members exactly, including the generic ones such as
    // m_HashA and m_Float0.
    RegisterMediaRecord<AnimatorTransitionInfo>(image, "AnimatorTransitionInfo")
        .Field(DEROZ_FIELD(AnimatorTransitionInfo, m_HashA), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorTransitionInfo, m_HashB), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorTransitionInfo, m_HashC), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorTransitionInfo, m_Float0), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorTransitionInfo, m_Bool), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorTransitionInfo, m_Flags), kFieldAttributePrivate);
    RegisterMediaRecord<AnimatorClipInfo>(image, "AnimatorClipInfo")
        .Field(DEROZ_FIELD(AnimatorClipInfo, m_ClipInstanceID), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorClipInfo, m_Weight), kFieldAttributePrivate);

    // The curve wraps a native curve in its first field (the script-field
    // serializer reads it there); the finalizer frees it.
    RegisterManagedClass<AnimationCurve>(image, "DerozEngine", "AnimationCurve")
        .Flags(kTypeAttributePublic | kTypeAttributeSerializable | kTypeAttributeSealed)
        .Finalizer()
        .Field("m_Ptr", offsetof(AnimationCurve, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
        .Method<static_cast<void (AnimationCurve::*)()>(&AnimationCurve::Construct)>(".ctor")
        .Method<static_cast<void (AnimationCurve::*)(System::ArrayOf<Keyframe>*)>(&AnimationCurve::Construct)>(".ctor")
        .Method<&AnimationCurve::Evaluate>("Evaluate");
    // Registered by name alone: no fields or methods are described, so a lookup finds the class
    // but none of its members.
    RegisterManagedClass<AnimationState>(image, "DerozEngine", "AnimationState");
    RegisterManagedValueType<AnimationEventSource>(image, "DerozEngine", "AnimationEventSource");
    // The private fields are still listed because metadata is the only way to find them by name.
    // The constructor is registered as ".ctor", the name the .NET metadata format reserves for
    // instance constructors, while the C++ side calls it Construct.
    RegisterManagedClass<AnimationEvent>(image, "DerozEngine", "AnimationEvent")
        .Field(DEROZ_FIELD(AnimationEvent, m_Time), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimationEvent, m_FunctionName), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimationEvent, m_StringParameter), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimationEvent, m_ObjectReferenceParameter), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimationEvent, m_FloatParameter), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimationEvent, m_IntParameter), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimationEvent, m_MessageOptions), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimationEvent, m_Source), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimationEvent, m_StateSender), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimationEvent, m_AnimatorStateInfo), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimationEvent, m_AnimatorClipInfo), kFieldAttributePrivate)
        .Method<&AnimationEvent::Construct>(".ctor");
    // Equals and GetHashCode are flagged virtual because they override the System.Object methods.
    // The two belong together: parameters that compare equal must also give equal hash codes, or
    // hashed collections would miss them.
    RegisterManagedClass<AnimatorControllerParameter>(image, "DerozEngine", "AnimatorControllerParameter")
        .Field(DEROZ_FIELD(AnimatorControllerParameter, m_Name), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorControllerParameter, m_Type), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorControllerParameter, m_FloatValue), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorControllerParameter, m_IntValue), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AnimatorControllerParameter, m_BoolValue), kFieldAttributePrivate)
        .Method<&AnimatorControllerParameter::Equals>("Equals", kMediaPublicVirtual)
        .Method<&AnimatorControllerParameter::GetHashCode>("GetHashCode", kMediaPublicVirtual);
    // Object::s_Class is read at this moment, so it must already be set; the same holds for
    // Behaviour::s_Class below.
    RegisterManagedClass<RuntimeAnimatorController>(image, "DerozEngine", "RuntimeAnimatorController")
        .Parent(Object::s_Class);
    // StringToHash is static, so it is callable without an Animator instance.
    RegisterManagedClass<Animator>(image, "DerozEngine", "Animator")
        .Parent(Behaviour::s_Class)
        .Method<&Animator::StringToHash>("StringToHash", kMediaPublicStatic);
}

// Registers the audio classes. AudioSettings and its change handler refer to each other: the
// handler is the type of a static field of AudioSettings, and AudioSettings is the enclosing class
// of the handler.
void RegisterAudioClasses(ManagedImage* image)
{
    RegisterManagedValueType<FFTWindow>(image, "DerozEngine", "FFTWindow");
    RegisterManagedClass<AudioListener>(image, "DerozEngine", "AudioListener").Parent(Behaviour::s_Class);
    // The class pointer is kept because the nested handler needs it as its outer class.
    // StaticField receives the address of the C++ static, so managed access and native code work
    // on the same slot rather than on two copies.
    ManagedClass* const settings =
        RegisterManagedClass<AudioSettings>(image, "DerozEngine", "AudioSettings")
            .Flags(kTypeAttributePublic | kTypeAttributeSealed)
            .StaticField("OnAudioConfigurationChanged", &AudioSettings::OnAudioConfigurationChanged,
                         TypeOf<ConfigurationChangeHandler*>(), kFieldAttributePrivate | kFieldAttributeStatic)
            .Method<&AudioSettings::InvokeOnAudioConfigurationChanged>("InvokeOnAudioConfigurationChanged",
                                                                       kMediaPublicStatic)
            .Get();
    // The slash in the name separates the outer class from the nested one, and Nested records the
    // same relation as a pointer. Both have to name AudioSettings. The delegate parent gives the
    // handler its multicast behaviour.
    RegisterManagedClass<ConfigurationChangeHandler>(image, "DerozEngine", "AudioSettings/ConfigurationChangeHandler")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(settings)
        .Method<&ConfigurationChangeHandler::Invoke>("Invoke", kMediaPublicVirtual);
    RegisterManagedClass<AudioSource>(image, "DerozEngine", "AudioSource").Parent(Behaviour::s_Class);
}

// Registers the playable classes, then Font together with its two callback types: a nested
// delegate and the closed generic Action<Font>. Font is registered in two steps, because the type
// of its static callback can be built only once Font itself exists.
void RegisterPlayableAndFontClasses(ManagedImage* image)
{
    using Experimental::Director::Playable;
    using Experimental::Director::PlayState;
    RegisterManagedValueType<PlayState>(image, "DerozEngine.Experimental.Director", "PlayState");
    // The m_Ptr entry is written out by hand so that its managed type is a raw pointer, whatever
    // the C++ member is declared as. Both constructors share the name ".ctor"; the casts select
    // the overload, since &Playable::Construct alone would be ambiguous as a template argument.
    RegisterManagedClass<Playable>(image, "DerozEngine.Experimental.Director", "Playable")
        .Finalizer()
        .Field("m_Ptr", offsetof(Playable, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Playable, m_UniqueId), kFieldAttributePrivate)
        .Method<static_cast<void (Playable::*)()>(&Playable::Construct)>(".ctor")
        .Method<static_cast<void (Playable::*)(bool)>(&Playable::Construct)>(".ctor")
        .Method<&Playable::Dispose>("Dispose")
        .Method<&Playable::PrepareFrame>("PrepareFrame", kMediaPublicVirtual)
        .Method<&Playable::ProcessFrame>("ProcessFrame", kMediaPublicVirtual)
        .Method<&Playable::OnSetTime>("OnSetTime", kMediaPublicVirtual)
        .Method<&Playable::OnSetPlayState>("OnSetPlayState", kMediaPublicVirtual)
        .Method<&Playable::Equals>("Equals", kMediaPublicVirtual)
        .Method<&Playable::GetHashCode>("GetHashCode", kMediaPublicVirtual);

    // Only the instance callback field is described here. The pointer is kept for the nested
    // delegate, for the type argument of Action<Font> and for the static field added at the end.
    ManagedClass* const font =
        RegisterManagedClass<Font>(image, "DerozEngine", "Font")
            .Parent(Object::s_Class)
            .Field(DEROZ_FIELD(Font, m_TextureRebuildCallback), kFieldAttributePrivate)
            .Method<&Font::InvokeTextureRebuilt_Internal>("InvokeTextureRebuilt_Internal", kMediaPublicStatic)
            .Get();
    RegisterManagedClass<TextureRebuildCallback>(image, "DerozEngine", "Font/FontTextureRebuildCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(font)
        .Method<&TextureRebuildCallback::Invoke>("Invoke", kMediaPublicVirtual);

    // Action<Font>: an instance of the class library's generic Action`1.
    ManagedClass* const actionDefinition = ManagedClassCreate(ManagedGetCoreLibrary(), "System", "Action`1");
    // The suffix in Action`1 is the .NET notation for one type parameter. This record is the open
    // definition, which has no instances of its own; objects belong to closed instances such as
    // the one created below.
    actionDefinition->isGenericDefinition = true;
    actionDefinition->parent = System::MulticastDelegate::s_Class;
    // Closes the definition over Font, so the font class must exist before this call.
    ManagedClass* const action = ManagedClassCreateInstance(actionDefinition, font);
    // This class comes from ManagedClassCreateInstance and not from RegisterManagedClass<T>, so
    // the link between the C++ type and the class record is made by hand. C++ code that reads
    // FontRebuiltAction::s_Class depends on this assignment.
    FontRebuiltAction::s_Class = action;
    // The size and the in-place constructor must both refer to FontRebuiltAction: a smaller size
    // would let the constructor write past the end of the allocation.
    action->instanceSize = sizeof(FontRebuiltAction);
    action->construct = &ManagedConstructInPlace<FontRebuiltAction>;
    // The type descriptor is tagged as a generic instance and points back to the closed class, not
    // to the open definition.
    action->byValue = ManagedType{kManagedTypeGenericInst, false, nullptr, action};
    // Wraps the existing class record in a builder, which adds to it without creating a second
    // class.
    ManagedClassBuilder(action)
        .Parent(System::MulticastDelegate::s_Class)
        .Method<&FontRebuiltAction::Invoke>("Invoke", kMediaPublicVirtual);
    // Reopens Font to add the static callback, which had to wait until Action<Font> was complete.
    // As with AudioSettings, the address of the C++ static is passed.
    ManagedClassBuilder(font).StaticField("textureRebuilt", &Font::textureRebuilt, TypeOf<FontRebuiltAction*>(),
                                          kFieldAttributePrivate | kFieldAttributeStatic);
}

// Registers the network player and view identifiers as plain records, and BitStream as a class
// around a native pointer.
void RegisterNetworkStreamClasses(ManagedImage* image)
{
    // No attribute is passed for the fields of these two records, so they take the builder's
    // default, unlike the private fields of the animator records.
    RegisterMediaRecord<NetworkPlayer>(image, "NetworkPlayer").Field(DEROZ_FIELD(NetworkPlayer, index));
    RegisterMediaRecord<NetworkViewID>(image, "NetworkViewID")
        .Field(DEROZ_FIELD(NetworkViewID, levelPrefix))
        .Field(DEROZ_FIELD(NetworkViewID, id))
        .Field(DEROZ_FIELD(NetworkViewID, type));
    // No finalizer is registered for BitStream, in contrast to AnimationCurve, Playable and
    // CloudService, which also hold an m_Ptr.
    RegisterManagedClass<BitStream>(image, "DerozEngine", "BitStream")
        .Field("m_Ptr", offsetof(BitStream, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate);
}

// The cloud service and the records it passes to the engine.
void RegisterCloudServiceClasses(ManagedImage* image)
{
    using namespace DerozEngine::Cloud::Service;
    // Shared by the four cloud types below, so that they cannot drift into different namespaces.
    constexpr const char* kNamespace = "DerozEngine.Cloud.Service";
    constexpr uint16_t kPrivateStatic = kMethodAttributePrivate | kMethodAttributeStatic;
    RegisterManagedValueType<CloudServiceType>(image, kNamespace, "CloudServiceType");
    RegisterManagedValueType<CloudEventFlags>(image, kNamespace, "CloudEventFlags");
    // Registers the closed dictionary type with string keys and string values. Each combination of
    // key and value types is a class of its own.
    RegisterManagedDictionaryInstance<System::String*, System::String*>();
    // The fields are private and only setters are registered, so managed code can fill in a
    // configuration but finds no getters here. The set_ prefix is the .NET naming convention for
    // property setters, and the names must keep it.
    RegisterManagedClass<CloudServiceConfig>(image, kNamespace, "CloudServiceConfig")
        .Field(DEROZ_FIELD(CloudServiceConfig, eventsPerRequest), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(CloudServiceConfig, sessionExpirySeconds), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(CloudServiceConfig, continuousRequests), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(CloudServiceConfig, continuousDelaySeconds), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(CloudServiceConfig, headerKey), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(CloudServiceConfig, eventsKey), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(CloudServiceConfig, url), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(CloudServiceConfig, retryIntervals), kFieldAttributePrivate)
        .Method<&CloudServiceConfig::Construct>(".ctor")
        .Method<&CloudServiceConfig::set_eventsPerRequest>("set_eventsPerRequest")
        .Method<&CloudServiceConfig::set_sessionExpirySeconds>("set_sessionExpirySeconds")
        .Method<&CloudServiceConfig::set_continuousRequests>("set_continuousRequests")
        .Method<&CloudServiceConfig::set_continuousDelaySeconds>("set_continuousDelaySeconds")
        .Method<&CloudServiceConfig::set_headerKey>("set_headerKey")
        .Method<&CloudServiceConfig::set_eventsKey>("set_eventsKey")
        .Method<&CloudServiceConfig::set_url>("set_url")
        .Method<&CloudServiceConfig::set_retryIntervals>("set_retryIntervals");
    // The Internal methods and FlattenHeaders are registered as private: they can be found by name
    // but are not part of the public surface. Both a finalizer and Dispose are registered, so an
    // instance can be released explicitly or by collection.
    RegisterManagedClass<CloudService>(image, kNamespace, "CloudService")
        .Finalizer()
        .Field("m_Ptr", offsetof(CloudService, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
        .Method<&CloudService::Construct>(".ctor")
        .Method<&CloudService::InternalCreate>("InternalCreate", kMethodAttributePrivate)
        .Method<&CloudService::InternalDestroy>("InternalDestroy", kMethodAttributePrivate)
        .Method<&CloudService::Dispose>("Dispose")
        .Method<&CloudService::Initialize>("Initialize")
        .Method<&CloudService::StartEventHandler>("StartEventHandler")
        .Method<&CloudService::PauseEventHandler>("PauseEventHandler")
        .Method<&CloudService::StopEventHandler>("StopEventHandler")
        .Method<&CloudService::StartEventDispatcher>("StartEventDispatcher")
        .Method<&CloudService::InternalStartEventDispatcher>("InternalStartEventDispatcher", kMethodAttributePrivate)
        .Method<&CloudService::PauseEventDispatcher>("PauseEventDispatcher")
        .Method<&CloudService::StopEventDispatcher>("StopEventDispatcher")
        .Method<&CloudService::ResetNetworkRetryIndex>("ResetNetworkRetryIndex")
        .Method<&CloudService::QueueEvent>("QueueEvent")
        .Method<&CloudService::SaveFileFromServer>("SaveFileFromServer")
        .Method<&CloudService::InternalSaveFileFromServer>("InternalSaveFileFromServer", kMethodAttributePrivate)
        .Method<&CloudService::SaveFile>("SaveFile")
        .Method<&CloudService::RestoreFile>("RestoreFile")
        .Method<&CloudService::get_serviceFolderName>("get_serviceFolderName")
        .Method<&CloudService::FlattenHeaders>("FlattenHeaders", kPrivateStatic);
    // Only the sealed flag is passed for this class and the next, without the public flag that
    // AnimationCurve and AudioSettings pass. Neither lists any members.
    RegisterManagedClass<Analytics::DerozAnalyticsManager>(image, "DerozEngine.Analytics", "DerozAnalyticsManager")
        .Flags(kTypeAttributeSealed);
    RegisterManagedClass<Connect::DerozAnalyticsSettings>(image, "DerozEngine.Connect", "DerozAnalyticsSettings")
        .Flags(kTypeAttributeSealed);
}
} // namespace

// Entry point for this group of classes; all of them except the core library's Action`1 and the
// dictionary instance are given this image. Run it after Object, Behaviour and MulticastDelegate
// have their s_Class set. The helpers share no locals, so a class pointer needed by two areas
// would have to travel through s_Class.
void RegisterDerozEngineMediaApiClasses(ManagedImage* image)
{
    RegisterAnimationClasses(image);
    RegisterAudioClasses(image);
    RegisterPlayableAndFontClasses(image);
    RegisterNetworkStreamClasses(image);
    RegisterCloudServiceClasses(image);
    RegisterJsonClasses(image);
}
