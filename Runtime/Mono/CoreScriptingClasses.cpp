/*
 * Fills one record with handles to the engine's managed classes and methods and publishes it
 * through an atomic pointer. A constant table pairs the names of each entry with the byte offset
 * of the field that receives it, so a single loop can fill fields of two different types.
 * Building, rebuilding and releasing take the same mutex, while readers load the pointer without a
 * lock. Each of the three changes the pointer first and then advances gManagedLayoutEpoch, so that
 * answers kept from an earlier record can be recognised as stale. A record is filled completely
 * before it is published and is not written to afterwards.
 */
#include "Runtime/Mono/CoreScriptingClasses.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>

#include "Platform/ManagedRuntime/ManagedMetadata.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace
{
// Decides which look-up a row gets and which handle type is written at its offset. The compiler
// does not compare the kind with the type of the field named in offsetof, so the two have to be
// kept in step by hand.
enum CoreEntryKind
{
    // The field at the offset is a ScriptingClass, and methodName is not read.
    kCoreClass,
    // The field at the offset is a ScriptingMethod, and methodName is needed besides the class
    // name.
    kCoreMethod,
};

// One row of the table: what to look up and where in the record to put the answer. A row stands by
// itself and uses no result of another row, so a method can be listed without its class, as
// Application.CallLogCallback is.
struct CoreEntry
{
    // Has to agree with the declared type of the field at offset, because the number of bytes
    // copied follows from the kind and not from the field.
    CoreEntryKind kind;
    // Applies to this row alone and is not passed on from a class to its methods. Camera is
    // optional, for example, while Camera.FireOnPreCull is required;
    // ISerializationCallbackReceiver is required, while its two methods are optional.
    bool optional;
    // The full dotted namespace, such as "DerozEngine.iOS". The "DerozEngine" that the header
    // leaves out of its field comments has to be written here.
    const char* nameSpace;
    // For a method row, the class that is searched for the method.
    const char* className;
    const char* methodName; // null for classes
    // Position of the target field in CoreScriptingClasses, in bytes. It comes from offsetof, so
    // fields of the record can be reordered without touching the rows, but a renamed field has to
    // be renamed in its row too.
    size_t offset;
};

// Passed to every look-up, since a row has no assembly of its own. A class from another assembly
// could not be described without adding a field to CoreEntry.
constexpr const char* kEngineAssembly = "DerozEngine.dll";

// In table order.
const CoreEntry kCoreEntries[] = {
    {kCoreClass, true, "DerozEngine", "_AndroidJNIHelper", nullptr,
     offsetof(CoreScriptingClasses, androidJNIHelperInternal)},
    {kCoreClass, true, "DerozEngine", "AndroidJNIHelper", nullptr, offsetof(CoreScriptingClasses, androidJNIHelper)},
    {kCoreClass, false, "DerozEngine", "AnimationCurve", nullptr, offsetof(CoreScriptingClasses, animationCurve)},
    {kCoreClass, true, "DerozEngine", "Animator", nullptr, offsetof(CoreScriptingClasses, animator)},
    {kCoreMethod, false, "DerozEngine", "Application", "CallLogCallback",
     offsetof(CoreScriptingClasses, applicationCallLogCallback)},
    {kCoreClass, false, "DerozEngine", "AssemblyIsEditorAssembly", nullptr,
     offsetof(CoreScriptingClasses, assemblyIsEditorAssembly)},
    {kCoreClass, false, "DerozEngine", "AssetBundleCreateRequest", nullptr,
     offsetof(CoreScriptingClasses, assetBundleCreateRequest)},
    {kCoreClass, false, "DerozEngine", "AssetBundleRequest", nullptr,
     offsetof(CoreScriptingClasses, assetBundleRequest)},
    {kCoreClass, false, "DerozEngine", "AsyncOperation", nullptr, offsetof(CoreScriptingClasses, asyncOperation)},
    {kCoreMethod, false, "DerozEngine", "AttributeHelperEngine", "CheckIsEditorScript",
     offsetof(CoreScriptingClasses, attributeHelperEngineCheckIsEditorScript)},
    {kCoreMethod, false, "DerozEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion",
     offsetof(CoreScriptingClasses, attributeHelperEngineGetParentTypeDisallowingMultipleInclusion)},
    {kCoreMethod, false, "DerozEngine", "AttributeHelperEngine", "GetRequiredComponents",
     offsetof(CoreScriptingClasses, attributeHelperEngineGetRequiredComponents)},
    {kCoreMethod, false, "DerozEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged",
     offsetof(CoreScriptingClasses, audioSettingsInvokeOnAudioConfigurationChanged)},
    {kCoreClass, false, "DerozEngine", "BitStream", nullptr, offsetof(CoreScriptingClasses, bitStream)},
    {kCoreClass, true, "DerozEngine", "BoneWeight", nullptr, offsetof(CoreScriptingClasses, boneWeight)},
    {kCoreClass, true, "DerozEngine", "Bounds", nullptr, offsetof(CoreScriptingClasses, bounds)},
    {kCoreClass, true, "DerozEngine", "CacheIndex", nullptr, offsetof(CoreScriptingClasses, cacheIndex)},
    {kCoreClass, true, "DerozEngine", "Camera", nullptr, offsetof(CoreScriptingClasses, camera)},
    {kCoreMethod, false, "DerozEngine", "Camera", "FireOnPostRender",
     offsetof(CoreScriptingClasses, cameraFireOnPostRender)},
    {kCoreMethod, false, "DerozEngine", "Camera", "FireOnPreCull", offsetof(CoreScriptingClasses, cameraFireOnPreCull)},
    {kCoreMethod, false, "DerozEngine", "Camera", "FireOnPreRender",
     offsetof(CoreScriptingClasses, cameraFireOnPreRender)},
    {kCoreClass, true, "DerozEngine", "Color", nullptr, offsetof(CoreScriptingClasses, color)},
    {kCoreClass, true, "DerozEngine", "Color32", nullptr, offsetof(CoreScriptingClasses, color32)},
    {kCoreClass, false, "DerozEngine", "Component", nullptr, offsetof(CoreScriptingClasses, component)},
    {kCoreClass, false, "DerozEngine", "Coroutine", nullptr, offsetof(CoreScriptingClasses, coroutine)},
    {kCoreMethod, false, "DerozEngine", "CullingGroup", "SendEvents",
     offsetof(CoreScriptingClasses, cullingGroupSendEvents)},
    {kCoreClass, true, "DerozEngine", "Display", nullptr, offsetof(CoreScriptingClasses, display)},
    {kCoreMethod, false, "DerozEngine", "Display", "FireDisplaysUpdated",
     offsetof(CoreScriptingClasses, displayFireDisplaysUpdated)},
    {kCoreMethod, false, "DerozEngine", "Display", "RecreateDisplayList",
     offsetof(CoreScriptingClasses, displayRecreateDisplayList)},
    {kCoreClass, false, "DerozEngine.Experimental.Director", "Playable", nullptr,
     offsetof(CoreScriptingClasses, playable)},
    {kCoreClass, false, "DerozEngine", "Gradient", nullptr, offsetof(CoreScriptingClasses, gradient)},
    {kCoreClass, true, "DerozEngine", "GradientAlphaKey", nullptr, offsetof(CoreScriptingClasses, gradientAlphaKey)},
    {kCoreClass, true, "DerozEngine", "GradientColorKey", nullptr, offsetof(CoreScriptingClasses, gradientColorKey)},
    {kCoreClass, true, "DerozEngine", "HideInInspector", nullptr, offsetof(CoreScriptingClasses, hideInInspector)},
    {kCoreClass, false, "DerozEngine", "HostData", nullptr, offsetof(CoreScriptingClasses, hostData)},
    {kCoreClass, true, "DerozEngine", "ImageEffectOpaque", nullptr, offsetof(CoreScriptingClasses, imageEffectOpaque)},
    {kCoreClass, true, "DerozEngine", "ImageEffectTransformsToLDR", nullptr,
     offsetof(CoreScriptingClasses, imageEffectTransformsToLDR)},
    {kCoreClass, false, "DerozEngine.iOS", "ADBannerView", nullptr, offsetof(CoreScriptingClasses, adBannerView)},
    {kCoreMethod, false, "DerozEngine.iOS", "ADBannerView", "FireBannerFailedToLoad",
     offsetof(CoreScriptingClasses, adBannerViewFireBannerFailedToLoad)},
    {kCoreMethod, false, "DerozEngine.iOS", "ADBannerView", "FireBannerWasClicked",
     offsetof(CoreScriptingClasses, adBannerViewFireBannerWasClicked)},
    {kCoreMethod, false, "DerozEngine.iOS", "ADBannerView", "FireBannerWasLoaded",
     offsetof(CoreScriptingClasses, adBannerViewFireBannerWasLoaded)},
    {kCoreClass, false, "DerozEngine.iOS", "ADInterstitialAd", nullptr,
     offsetof(CoreScriptingClasses, adInterstitialAd)},
    {kCoreMethod, false, "DerozEngine.iOS", "ADInterstitialAd", "FireInterstitialWasLoaded",
     offsetof(CoreScriptingClasses, adInterstitialAdFireInterstitialWasLoaded)},
    {kCoreMethod, false, "DerozEngine.iOS", "ADInterstitialAd", "FireInterstitialWasViewed",
     offsetof(CoreScriptingClasses, adInterstitialAdFireInterstitialWasViewed)},
    {kCoreClass, false, "DerozEngine.iOS", "LocalNotification", nullptr,
     offsetof(CoreScriptingClasses, localNotification)},
    {kCoreClass, true, "DerozEngine.iOS", "OnDemandResourcesRequest", nullptr,
     offsetof(CoreScriptingClasses, onDemandResourcesRequest)},
    {kCoreClass, false, "DerozEngine.iOS", "RemoteNotification", nullptr,
     offsetof(CoreScriptingClasses, remoteNotification)},
    {kCoreClass, false, "DerozEngine", "ISerializationCallbackReceiver", nullptr,
     offsetof(CoreScriptingClasses, iSerializationCallbackReceiver)},
    {kCoreMethod, true, "DerozEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize",
     offsetof(CoreScriptingClasses, iSerializationCallbackReceiverOnAfterDeserialize)},
    {kCoreMethod, true, "DerozEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize",
     offsetof(CoreScriptingClasses, iSerializationCallbackReceiverOnBeforeSerialize)},
    {kCoreClass, false, "DerozEngine", "Keyframe", nullptr, offsetof(CoreScriptingClasses, keyframe)},
    {kCoreClass, true, "DerozEngine", "LayerMask", nullptr, offsetof(CoreScriptingClasses, layerMask)},
    {kCoreClass, true, "DerozEngine", "LOD", nullptr, offsetof(CoreScriptingClasses, lod)},
    {kCoreClass, true, "DerozEngine", "Matrix4x4", nullptr, offsetof(CoreScriptingClasses, matrix4x4)},
    {kCoreClass, false, "DerozEngine", "MonoBehaviour", nullptr, offsetof(CoreScriptingClasses, monoBehaviour)},
    {kCoreClass, false, "DerozEngine", "NetworkMessageInfo", nullptr,
     offsetof(CoreScriptingClasses, networkMessageInfo)},
    {kCoreClass, false, "DerozEngine", "NetworkPlayer", nullptr, offsetof(CoreScriptingClasses, networkPlayer)},
    {kCoreClass, false, "DerozEngine", "NetworkViewID", nullptr, offsetof(CoreScriptingClasses, networkViewID)},
    {kCoreClass, false, "DerozEngine", "Object", nullptr, offsetof(CoreScriptingClasses, object)},
    {kCoreClass, true, "DerozEngine", "ProceduralPropertyDescription", nullptr,
     offsetof(CoreScriptingClasses, proceduralPropertyDescription)},
    {kCoreClass, true, "DerozEngine", "Quaternion", nullptr, offsetof(CoreScriptingClasses, quaternion)},
    {kCoreClass, true, "DerozEngine", "Rect", nullptr, offsetof(CoreScriptingClasses, rect)},
    {kCoreClass, true, "DerozEngine", "RectOffset", nullptr, offsetof(CoreScriptingClasses, rectOffset)},
    {kCoreMethod, false, "DerozEngine", "RectTransform", "SendReapplyDrivenProperties",
     offsetof(CoreScriptingClasses, rectTransformSendReapplyDrivenProperties)},
    {kCoreClass, true, "DerozEngine.Rendering", "CommandBuffer", nullptr,
     offsetof(CoreScriptingClasses, commandBuffer)},
    {kCoreClass, true, "DerozEngine.Rendering", "GraphicsDeviceType", nullptr,
     offsetof(CoreScriptingClasses, graphicsDeviceType)},
    {kCoreClass, true, "DerozEngine.Rendering", "ReflectionProbeBlendInfo", nullptr,
     offsetof(CoreScriptingClasses, reflectionProbeBlendInfo)},
    {kCoreClass, true, "DerozEngine.Rendering", "SphericalHarmonicsL2", nullptr,
     offsetof(CoreScriptingClasses, sphericalHarmonicsL2)},
    {kCoreClass, true, "DerozEngine", "RenderTexture", nullptr, offsetof(CoreScriptingClasses, renderTexture)},
    {kCoreClass, true, "DerozEngine", "Resolution", nullptr, offsetof(CoreScriptingClasses, resolution)},
    {kCoreClass, false, "DerozEngine", "ResourceRequest", nullptr, offsetof(CoreScriptingClasses, resourceRequest)},
    {kCoreClass, false, "DerozEngine", "RPC", nullptr, offsetof(CoreScriptingClasses, rpc)},
    {kCoreClass, false, "DerozEngine", "ScriptableObject", nullptr, offsetof(CoreScriptingClasses, scriptableObject)},
    {kCoreMethod, false, "DerozEngine", "SendMouseEvents", "DoSendMouseEvents",
     offsetof(CoreScriptingClasses, sendMouseEventsDoSendMouseEvents)},
    {kCoreMethod, false, "DerozEngine", "SendMouseEvents", "SetMouseMoved",
     offsetof(CoreScriptingClasses, sendMouseEventsSetMouseMoved)},
    {kCoreClass, false, "DerozEngine.Serialization", "FormerlySerializedAsAttribute", nullptr,
     offsetof(CoreScriptingClasses, formerlySerializedAsAttribute)},
    {kCoreClass, false, "DerozEngine", "SerializeField", nullptr, offsetof(CoreScriptingClasses, serializeField)},
    {kCoreClass, false, "DerozEngine", "SerializePrivateVariables", nullptr,
     offsetof(CoreScriptingClasses, serializePrivateVariables)},
    {kCoreClass, false, "DerozEngine", "SetupCoroutine", nullptr, offsetof(CoreScriptingClasses, setupCoroutine)},
    {kCoreMethod, false, "DerozEngine", "SetupCoroutine", "InvokeMember",
     offsetof(CoreScriptingClasses, setupCoroutineInvokeMember)},
    {kCoreMethod, false, "DerozEngine", "SetupCoroutine", "InvokeMoveNext",
     offsetof(CoreScriptingClasses, setupCoroutineInvokeMoveNext)},
    {kCoreClass, false, "DerozEngine", "SharedBetweenAnimatorsAttribute", nullptr,
     offsetof(CoreScriptingClasses, sharedBetweenAnimatorsAttribute)},
    {kCoreClass, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr,
     offsetof(CoreScriptingClasses, gameCenterPlatform)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "AchievementCallbackWrapper",
     offsetof(CoreScriptingClasses, gameCenterAchievementCallbackWrapper)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "AuthenticateCallbackWrapper",
     offsetof(CoreScriptingClasses, gameCenterAuthenticateCallbackWrapper)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearAchievementDescriptions",
     offsetof(CoreScriptingClasses, gameCenterClearAchievementDescriptions)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearFriends",
     offsetof(CoreScriptingClasses, gameCenterClearFriends)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearUsers",
     offsetof(CoreScriptingClasses, gameCenterClearUsers)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "LeaderboardCallbackWrapper",
     offsetof(CoreScriptingClasses, gameCenterLeaderboardCallbackWrapper)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "PopulateLocalUser",
     offsetof(CoreScriptingClasses, gameCenterPopulateLocalUser)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ProgressCallbackWrapper",
     offsetof(CoreScriptingClasses, gameCenterProgressCallbackWrapper)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SafeSetUserImage",
     offsetof(CoreScriptingClasses, gameCenterSafeSetUserImage)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreCallbackWrapper",
     offsetof(CoreScriptingClasses, gameCenterScoreCallbackWrapper)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreLoaderCallbackWrapper",
     offsetof(CoreScriptingClasses, gameCenterScoreLoaderCallbackWrapper)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetAchievementDescription",
     offsetof(CoreScriptingClasses, gameCenterSetAchievementDescription)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform",
     "SetAchievementDescriptionImage", offsetof(CoreScriptingClasses, gameCenterSetAchievementDescriptionImage)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriendImage",
     offsetof(CoreScriptingClasses, gameCenterSetFriendImage)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriends",
     offsetof(CoreScriptingClasses, gameCenterSetFriends)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUser",
     offsetof(CoreScriptingClasses, gameCenterSetUser)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUserImage",
     offsetof(CoreScriptingClasses, gameCenterSetUserImage)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform",
     "TriggerAchievementDescriptionCallback",
     offsetof(CoreScriptingClasses, gameCenterTriggerAchievementDescriptionCallback)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform",
     "TriggerFriendsCallbackWrapper", offsetof(CoreScriptingClasses, gameCenterTriggerFriendsCallbackWrapper)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform",
     "TriggerResetAchievementCallback", offsetof(CoreScriptingClasses, gameCenterTriggerResetAchievementCallback)},
    {kCoreMethod, false, "DerozEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerUsersCallbackWrapper",
     offsetof(CoreScriptingClasses, gameCenterTriggerUsersCallbackWrapper)},
    {kCoreClass, false, "DerozEngine.SocialPlatforms.GameCenter", "GcAchievementData", nullptr,
     offsetof(CoreScriptingClasses, gcAchievementData)},
    {kCoreClass, false, "DerozEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr,
     offsetof(CoreScriptingClasses, gcAchievementDescriptionData)},
    {kCoreClass, false, "DerozEngine.SocialPlatforms.GameCenter", "GcScoreData", nullptr,
     offsetof(CoreScriptingClasses, gcScoreData)},
    {kCoreClass, false, "DerozEngine.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr,
     offsetof(CoreScriptingClasses, gcUserProfileData)},
    {kCoreMethod, false, "DerozEngine", "StackTraceUtility", "ExtractStackTrace",
     offsetof(CoreScriptingClasses, stackTraceUtilityExtractStackTrace)},
    {kCoreMethod, false, "DerozEngine", "StackTraceUtility", "PostprocessStacktrace",
     offsetof(CoreScriptingClasses, stackTraceUtilityPostprocessStacktrace)},
    {kCoreMethod, false, "DerozEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal",
     offsetof(CoreScriptingClasses, stackTraceUtilityExtractStringFromExceptionInternal)},
    {kCoreMethod, false, "DerozEngine", "StackTraceUtility", "SetProjectFolder",
     offsetof(CoreScriptingClasses, stackTraceUtilitySetProjectFolder)},
    {kCoreClass, false, "DerozEngine", "StateMachineBehaviour", nullptr,
     offsetof(CoreScriptingClasses, stateMachineBehaviour)},
    {kCoreMethod, false, "DerozEngine", "UnhandledExceptionHandler", "RegisterUECatcher",
     offsetof(CoreScriptingClasses, unhandledExceptionHandlerRegisterUECatcher)},
    {kCoreClass, false, "DerozEngine", "DerozException", nullptr, offsetof(CoreScriptingClasses, derozException)},
    {kCoreClass, true, "DerozEngine", "Vector2", nullptr, offsetof(CoreScriptingClasses, vector2)},
    {kCoreClass, true, "DerozEngine", "Vector3", nullptr, offsetof(CoreScriptingClasses, vector3)},
    {kCoreClass, true, "DerozEngine", "Vector4", nullptr, offsetof(CoreScriptingClasses, vector4)},
    {kCoreClass, false, "DerozEngine", "WaitForEndOfFrame", nullptr, offsetof(CoreScriptingClasses, waitForEndOfFrame)},
    {kCoreClass, false, "DerozEngine", "WaitForFixedUpdate", nullptr,
     offsetof(CoreScriptingClasses, waitForFixedUpdate)},
    {kCoreClass, false, "DerozEngine", "WaitForSeconds", nullptr, offsetof(CoreScriptingClasses, waitForSeconds)},
    {kCoreClass, true, "DerozEngine", "WWW", nullptr, offsetof(CoreScriptingClasses, www)},
};
// Adding or removing a row stops the compile until this number is changed with it. It counts rows
// only: a field added to the record without a row still compiles, and the build would then never
// write that field.
static_assert(sizeof(kCoreEntries) / sizeof(kCoreEntries[0]) == 122, "the core table has 122 entries");

// Serialises the three functions that replace the pointer. It is not recursive and is held during
// all the name look-ups, so nothing reached from a look-up may ask for the table while the pointer
// is still null: that call would come back to this mutex on the same thread.
std::mutex s_CoreClassesBuildMutex;

// Looks up one row and stores the handle in the record. The row for Animator, for example, goes to
// OptionalScriptingClass with "DerozEngine" and "Animator", and the answer lands in
// table.animator; the row for Application.CallLogCallback goes to RequireScriptingMethod and lands
// in table.applicationCallLogCallback.
void ResolveCoreEntry(CoreScriptingClasses& table, const CoreEntry& entry)
{
    // The offset is in bytes, so the record's address is turned into a byte pointer before adding
    // it; adding to a CoreScriptingClasses pointer would step by whole records.
    uint8_t* const field = reinterpret_cast<uint8_t*>(&table) + entry.offset;
    // Both branches write their field whatever the look-up answered, so a row that was not found
    // still leaves a definite value there and does not stop the rows after it.
    if (entry.kind == kCoreClass)
    {
        // The two look-ups take the same names and differ in how a missing class is treated: only
        // the required one logs a message.
        ScriptingClass const klass = entry.optional
                                         ? OptionalScriptingClass(kEngineAssembly, entry.nameSpace, entry.className)
                                         : RequireScriptingClass(kEngineAssembly, entry.nameSpace, entry.className);
        // Copies the handle itself, with the size taken from the handle type. Going through memcpy
        // avoids casting the byte pointer to a typed one for each kind of field.
        std::memcpy(field, &klass, sizeof(klass));
        return;
    }
    // Reached by method rows only, the one kind for which methodName is set; class rows carry null
    // there and have returned above.
    const ScriptingMethod method =
        entry.optional ? OptionalScriptingMethod(kEngineAssembly, entry.nameSpace, entry.className, entry.methodName)
                       : RequireScriptingMethod(kEngineAssembly, entry.nameSpace, entry.className, entry.methodName);
    // The same copy as for a class, but sized by ScriptingMethod, which is why the row's kind must
    // match its field.
    std::memcpy(field, &method, sizeof(method));
}

// Resolves the entries in table order into a new record.
CoreScriptingClasses* BuildCoreScriptingClasses()
{
    // The record belongs to the caller until it is stored in g_CoreScriptingClasses. The rebuild
    // and the release free it under this same memory label, so a change of label has to be made in
    // all three places.
    CoreScriptingClasses* const table = NewWithLabel<CoreScriptingClasses>(MemoryLabel::ScriptManager);
    // The callers treat this null differently: the first build answers an empty record for the
    // call, while a rebuild keeps the record already in use.
    if (table == nullptr)
        return nullptr; // reported by the memory manager
    // Plain writes are enough here, because no other thread can reach the record before the caller
    // publishes it. The loop has no early exit, so one pass reports all the missing required
    // entries.
    for (const CoreEntry& entry : kCoreEntries)
        ResolveCoreEntry(*table, entry);
    // The result is not null even when look-ups failed; a user of a single handle still has to
    // test that field.
    return table;
}
} // namespace

// Owns the current record. The pointer changes only under s_CoreClassesBuildMutex, but
// GetCoreScriptingClasses loads it without the lock. The constant initialiser takes effect before
// any dynamic initialisation, so a call made during static start-up finds null and takes the
// building path.
std::atomic<CoreScriptingClasses*> g_CoreScriptingClasses{nullptr};

// The slow path of GetCoreScriptingClasses, entered when its load found null. The reference it
// returns outlives the lock and stays usable until the next rebuild or release frees the record,
// so callers should fetch it again and not keep it across those.
const CoreScriptingClasses& BuildFirstCoreScriptingClasses()
{
    // Threads that found null at the same moment queue here. The first one builds, and the others
    // find its record in the test below.
    std::lock_guard<std::mutex> lock(s_CoreClassesBuildMutex);
    // The second look at the pointer, needed because another thread may have built the record
    // between the caller's load and the lock. Relaxed order is enough, as the mutex already orders
    // this load after the earlier store.
    if (g_CoreScriptingClasses.load(std::memory_order_relaxed) == nullptr)
    {
        // Release order pairs with the acquire load in GetCoreScriptingClasses: a reader that sees
        // the pointer also sees all the fields written through it. A failed build stores null
        // again, so a later call comes back here and retries.
        g_CoreScriptingClasses.store(BuildCoreScriptingClasses(), std::memory_order_release);
        // Comes after the store, so a thread that reads the new number with acquire order also
        // sees the pointer stored before it. Advancing first would let an answer taken from the
        // old state be kept under the new number.
        gManagedLayoutEpoch.fetch_add(1, std::memory_order_release);
    }
    // Stands in when the build failed, so that the function can return a reference in every case;
    // the empty braces set all its handles to null. It is not stored in the global pointer, which
    // keeps it away from DeleteWithLabel and leaves the next call free to try again.
    static const CoreScriptingClasses kEmpty{};
    // Loaded again because the record may come from this call or from another thread that held the
    // lock before it.
    const CoreScriptingClasses* const table = g_CoreScriptingClasses.load(std::memory_order_relaxed);
    return table != nullptr ? *table : kEmpty;
}

// Replaces the record even when one exists, unlike the first build. That matters once assemblies
// have been opened again, since the old handles were looked up before that.
void RebuildCoreScriptingClasses()
{
    // Keeps other builds and the release out, but not readers: they take no lock, and one still
    // holding the old reference would be left with freed memory.
    std::lock_guard<std::mutex> lock(s_CoreClassesBuildMutex);
    // Built before the old record is touched, so readers go on seeing a complete record during the
    // look-ups, and a failure leaves nothing to undo.
    CoreScriptingClasses* const table = BuildCoreScriptingClasses();
    // Returns before the epoch advances, which fits: the record has not changed, so answers kept
    // about it still hold.
    if (table == nullptr)
        return; // the previous record stays
    // The exchange puts the new record in place and hands back the old one in a single step, so
    // the global pointer does not refer to freed memory at any moment. The release half publishes
    // the new fields to readers.
    DeleteWithLabel(g_CoreScriptingClasses.exchange(table, std::memory_order_acq_rel), MemoryLabel::ScriptManager);
    // Handles kept from the freed record count as stale from here on, even where a look-up gave
    // the same class again.
    gManagedLayoutEpoch.fetch_add(1, std::memory_order_release);
}

// Leaves the pointer null, the same state as before the first build, so no separate flag is needed
// for a later start. A call to GetCoreScriptingClasses during the rest of the clean-up would build
// a record again, so this belongs after the last use.
void ReleaseCoreScriptingClasses()
{
    // Waits for a build in progress on another thread; without it that build could publish its
    // record just after the pointer was cleared.
    std::lock_guard<std::mutex> lock(s_CoreClassesBuildMutex);
    // Null is in place before the old record is freed, so a reader arriving in between goes to the
    // slow path and waits at the mutex.
    DeleteWithLabel(g_CoreScriptingClasses.exchange(nullptr, std::memory_order_acq_rel), MemoryLabel::ScriptManager);
    // Advanced although no new record exists, because kept answers refer to the freed one.
    // Counting these steps alone, an epoch of 5 becomes 6 here and 7 with the next first build, so
    // an answer kept at 5 matches neither.
    gManagedLayoutEpoch.fetch_add(1, std::memory_order_release);
}
