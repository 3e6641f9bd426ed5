#pragma once

#include <atomic>

#include "Runtime/Mono/ScriptingTypes.h"

// The engine's own managed classes and callback methods, all in
// "DerozEngine.dll", looked up once by name so that no string look-up happens
// after set-up. A missing required entry logged its message when the table was
// built and stays null; optional entries (marked) are null without a message
// when the managed API of this build lacks them. Namespaces other than
// "DerozEngine" are written in front of the class.
struct CoreScriptingClasses
{
    ScriptingClass androidJNIHelperInternal;                  // _AndroidJNIHelper (optional)
    ScriptingClass androidJNIHelper;                          // AndroidJNIHelper (optional)
    ScriptingClass animationCurve;                            // AnimationCurve
    ScriptingClass animator;                                  // Animator (optional)
    ScriptingMethod applicationCallLogCallback;               // Application.CallLogCallback
    ScriptingClass assemblyIsEditorAssembly;                  // AssemblyIsEditorAssembly
    ScriptingClass assetBundleCreateRequest;                  // AssetBundleCreateRequest
    ScriptingClass assetBundleRequest;                        // AssetBundleRequest
    ScriptingClass asyncOperation;                            // AsyncOperation
    ScriptingMethod attributeHelperEngineCheckIsEditorScript; // AttributeHelperEngine.CheckIsEditorScript
    ScriptingMethod
        attributeHelperEngineGetParentTypeDisallowingMultipleInclusion; // AttributeHelperEngine.GetParentTypeDisallowingMultipleInclusion
    ScriptingMethod attributeHelperEngineGetRequiredComponents;     // AttributeHelperEngine.GetRequiredComponents
    ScriptingMethod audioSettingsInvokeOnAudioConfigurationChanged; // AudioSettings.InvokeOnAudioConfigurationChanged
    ScriptingClass bitStream;                                       // BitStream
    ScriptingClass boneWeight;                                      // BoneWeight (optional)
    ScriptingClass bounds;                                          // Bounds (optional)
    ScriptingClass cacheIndex;                                      // CacheIndex (optional)
    ScriptingClass camera;                                          // Camera (optional)
    ScriptingMethod cameraFireOnPostRender;                         // Camera.FireOnPostRender
    ScriptingMethod cameraFireOnPreCull;                            // Camera.FireOnPreCull
    ScriptingMethod cameraFireOnPreRender;                          // Camera.FireOnPreRender
    ScriptingClass color;                                           // Color (optional)
    ScriptingClass color32;                                         // Color32 (optional)
    ScriptingClass component;                                       // Component
    ScriptingClass coroutine;                                       // Coroutine
    ScriptingMethod cullingGroupSendEvents;                         // CullingGroup.SendEvents
    ScriptingClass display;                                         // Display (optional)
    ScriptingMethod displayFireDisplaysUpdated;                     // Display.FireDisplaysUpdated
    ScriptingMethod displayRecreateDisplayList;                     // Display.RecreateDisplayList
    ScriptingClass playable;                                        // DerozEngine.Experimental.Director.Playable
    ScriptingClass gradient;                                        // Gradient
    ScriptingClass gradientAlphaKey;                                // GradientAlphaKey (optional)
    ScriptingClass gradientColorKey;                                // GradientColorKey (optional)
    ScriptingClass hideInInspector;                                 // HideInInspector (optional)
    ScriptingClass hostData;                                        // HostData
    ScriptingClass imageEffectOpaque;                               // ImageEffectOpaque (optional)
    ScriptingClass imageEffectTransformsToLDR;                      // ImageEffectTransformsToLDR (optional)
    ScriptingClass adBannerView;                                    // DerozEngine.iOS.ADBannerView
    ScriptingMethod adBannerViewFireBannerFailedToLoad; // DerozEngine.iOS.ADBannerView.FireBannerFailedToLoad
    ScriptingMethod adBannerViewFireBannerWasClicked;   // DerozEngine.iOS.ADBannerView.FireBannerWasClicked
    ScriptingMethod adBannerViewFireBannerWasLoaded;    // DerozEngine.iOS.ADBannerView.FireBannerWasLoaded
    ScriptingClass adInterstitialAd;                    // DerozEngine.iOS.ADInterstitialAd
    ScriptingMethod
        adInterstitialAdFireInterstitialWasLoaded; // DerozEngine.iOS.ADInterstitialAd.FireInterstitialWasLoaded
    ScriptingMethod
        adInterstitialAdFireInterstitialWasViewed; // DerozEngine.iOS.ADInterstitialAd.FireInterstitialWasViewed
    ScriptingClass localNotification;              // DerozEngine.iOS.LocalNotification
    ScriptingClass onDemandResourcesRequest;       // DerozEngine.iOS.OnDemandResourcesRequest (optional)
    ScriptingClass remoteNotification;             // DerozEngine.iOS.RemoteNotification
    ScriptingClass iSerializationCallbackReceiver; // ISerializationCallbackReceiver
    ScriptingMethod
        iSerializationCallbackReceiverOnAfterDeserialize; // ISerializationCallbackReceiver.OnAfterDeserialize
                                                          // (optional)
    ScriptingMethod
        iSerializationCallbackReceiverOnBeforeSerialize; // ISerializationCallbackReceiver.OnBeforeSerialize (optional)
    ScriptingClass keyframe;                             // Keyframe
    ScriptingClass layerMask;                            // LayerMask (optional)
    ScriptingClass lod;                                  // LOD (optional)
    ScriptingClass matrix4x4;                            // Matrix4x4 (optional)
    ScriptingClass monoBehaviour;                        // MonoBehaviour
    ScriptingClass networkMessageInfo;                   // NetworkMessageInfo
    ScriptingClass networkPlayer;                        // NetworkPlayer
    ScriptingClass networkViewID;                        // NetworkViewID
    ScriptingClass object;                               // Object
    ScriptingClass proceduralPropertyDescription;        // ProceduralPropertyDescription (optional)
    ScriptingClass quaternion;                           // Quaternion (optional)
    ScriptingClass rect;                                 // Rect (optional)
    ScriptingClass rectOffset;                           // RectOffset (optional)
    ScriptingMethod rectTransformSendReapplyDrivenProperties; // RectTransform.SendReapplyDrivenProperties
    ScriptingClass commandBuffer;                             // DerozEngine.Rendering.CommandBuffer (optional)
    ScriptingClass graphicsDeviceType;                        // DerozEngine.Rendering.GraphicsDeviceType (optional)
    ScriptingClass reflectionProbeBlendInfo;          // DerozEngine.Rendering.ReflectionProbeBlendInfo (optional)
    ScriptingClass sphericalHarmonicsL2;              // DerozEngine.Rendering.SphericalHarmonicsL2 (optional)
    ScriptingClass renderTexture;                     // RenderTexture (optional)
    ScriptingClass resolution;                        // Resolution (optional)
    ScriptingClass resourceRequest;                   // ResourceRequest
    ScriptingClass rpc;                               // RPC
    ScriptingClass scriptableObject;                  // ScriptableObject
    ScriptingMethod sendMouseEventsDoSendMouseEvents; // SendMouseEvents.DoSendMouseEvents
    ScriptingMethod sendMouseEventsSetMouseMoved;     // SendMouseEvents.SetMouseMoved
    ScriptingClass formerlySerializedAsAttribute;     // DerozEngine.Serialization.FormerlySerializedAsAttribute
    ScriptingClass serializeField;                    // SerializeField
    ScriptingClass serializePrivateVariables;         // SerializePrivateVariables
    ScriptingClass setupCoroutine;                    // SetupCoroutine
    ScriptingMethod setupCoroutineInvokeMember;       // SetupCoroutine.InvokeMember
    ScriptingMethod setupCoroutineInvokeMoveNext;     // SetupCoroutine.InvokeMoveNext
    ScriptingClass sharedBetweenAnimatorsAttribute;   // SharedBetweenAnimatorsAttribute
    ScriptingClass gameCenterPlatform;                // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform
    ScriptingMethod
        gameCenterAchievementCallbackWrapper; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.AchievementCallbackWrapper
    ScriptingMethod
        gameCenterAuthenticateCallbackWrapper; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.AuthenticateCallbackWrapper
    ScriptingMethod
        gameCenterClearAchievementDescriptions; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.ClearAchievementDescriptions
    ScriptingMethod gameCenterClearFriends; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.ClearFriends
    ScriptingMethod gameCenterClearUsers;   // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.ClearUsers
    ScriptingMethod
        gameCenterLeaderboardCallbackWrapper; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.LeaderboardCallbackWrapper
    ScriptingMethod
        gameCenterPopulateLocalUser; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.PopulateLocalUser
    ScriptingMethod
        gameCenterProgressCallbackWrapper; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.ProgressCallbackWrapper
    ScriptingMethod
        gameCenterSafeSetUserImage; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.SafeSetUserImage
    ScriptingMethod
        gameCenterScoreCallbackWrapper; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.ScoreCallbackWrapper
    ScriptingMethod
        gameCenterScoreLoaderCallbackWrapper; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.ScoreLoaderCallbackWrapper
    ScriptingMethod
        gameCenterSetAchievementDescription; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.SetAchievementDescription
    ScriptingMethod
        gameCenterSetAchievementDescriptionImage; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.SetAchievementDescriptionImage
    ScriptingMethod
        gameCenterSetFriendImage;           // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.SetFriendImage
    ScriptingMethod gameCenterSetFriends;   // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.SetFriends
    ScriptingMethod gameCenterSetUser;      // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.SetUser
    ScriptingMethod gameCenterSetUserImage; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.SetUserImage
    ScriptingMethod
        gameCenterTriggerAchievementDescriptionCallback; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.TriggerAchievementDescriptionCallback
    ScriptingMethod
        gameCenterTriggerFriendsCallbackWrapper; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.TriggerFriendsCallbackWrapper
    ScriptingMethod
        gameCenterTriggerResetAchievementCallback; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.TriggerResetAchievementCallback
    ScriptingMethod
        gameCenterTriggerUsersCallbackWrapper; // DerozEngine.SocialPlatforms.GameCenter.GameCenterPlatform.TriggerUsersCallbackWrapper
    ScriptingClass gcAchievementData;            // DerozEngine.SocialPlatforms.GameCenter.GcAchievementData
    ScriptingClass gcAchievementDescriptionData; // DerozEngine.SocialPlatforms.GameCenter.GcAchievementDescriptionData
    ScriptingClass gcScoreData;                  // DerozEngine.SocialPlatforms.GameCenter.GcScoreData
    ScriptingClass gcUserProfileData;            // DerozEngine.SocialPlatforms.GameCenter.GcUserProfileData
    ScriptingMethod stackTraceUtilityExtractStackTrace;     // StackTraceUtility.ExtractStackTrace
    ScriptingMethod stackTraceUtilityPostprocessStacktrace; // StackTraceUtility.PostprocessStacktrace
    ScriptingMethod
        stackTraceUtilityExtractStringFromExceptionInternal;    // StackTraceUtility.ExtractStringFromExceptionInternal
    ScriptingMethod stackTraceUtilitySetProjectFolder;          // StackTraceUtility.SetProjectFolder
    ScriptingClass stateMachineBehaviour;                       // StateMachineBehaviour
    ScriptingMethod unhandledExceptionHandlerRegisterUECatcher; // UnhandledExceptionHandler.RegisterUECatcher
    ScriptingClass derozException;                              // DerozException
    ScriptingClass vector2;                                     // Vector2 (optional)
    ScriptingClass vector3;                                     // Vector3 (optional)
    ScriptingClass vector4;                                     // Vector4 (optional)
    ScriptingClass waitForEndOfFrame;                           // WaitForEndOfFrame
    ScriptingClass waitForFixedUpdate;                          // WaitForFixedUpdate
    ScriptingClass waitForSeconds;                              // WaitForSeconds
    ScriptingClass www;                                         // WWW (optional)
};

// The built table; null before the first build. Its build, rebuilds and
// release advance gManagedLayoutEpoch: an answer kept about its classes holds
// while the epoch is unchanged.
extern std::atomic<CoreScriptingClasses*> g_CoreScriptingClasses;
// The build of the first call.
const CoreScriptingClasses& BuildFirstCoreScriptingClasses();

// The table, built by the first call (from any thread: one build wins). Empty
// (all null) only when the first build found no memory.
inline const CoreScriptingClasses& GetCoreScriptingClasses()
{
    if (const CoreScriptingClasses* const table = g_CoreScriptingClasses.load(std::memory_order_acquire)) [[likely]]
        return *table;
    return BuildFirstCoreScriptingClasses();
}
// Resolves the table again; every managed set-up does, after the assemblies
// are open. Main thread, while no transfer runs: the previous table is freed.
void RebuildCoreScriptingClasses();
// Frees the table at scripting clean-up; the next call builds a new one.
void ReleaseCoreScriptingClasses();
