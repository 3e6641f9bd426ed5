/*
 * Defines the built-in messages, one mutable global each, and lists their addresses in
 * kBuiltinMessages. Each definition gives the message name, an optional second name, the value -1,
 * the argument type and the flag bits, in that order. Code can use a definition by name or walk
 * the list, and both lead to the same object, so a change made through one is seen through the
 * other. A new message needs a definition, a list entry and a kBuiltinMessageCount that matches.
 */
#include "Runtime/Objects/Messages/BuiltinMessages.h"

// Enter, exit and stay share one argument value and one set of flags. A change to one of the three
// has to be made to the others too if they are to be handled alike.
MessageDefinition kOnTriggerEnter = {"OnTriggerEnter", nullptr, -1, 56, kSendToScripts};
MessageDefinition kOnTriggerExit = {"OnTriggerExit", nullptr, -1, 56, kSendToScripts};
MessageDefinition kOnTriggerStay = {"OnTriggerStay", nullptr, -1, 56, kSendToScripts};
// The 3D and 2D collision messages have different argument constants, so data sent with one kind
// does not fit the other.
MessageDefinition kOnCollisionEnter = {"OnCollisionEnter", nullptr, -1, kMessageArgumentCollision, kSendToScripts};
MessageDefinition kOnCollisionExit = {"OnCollisionExit", nullptr, -1, kMessageArgumentCollision, kSendToScripts};
MessageDefinition kOnCollisionStay = {"OnCollisionStay", nullptr, -1, kMessageArgumentCollision, kSendToScripts};
MessageDefinition kOnCollisionEnter2D = {"OnCollisionEnter2D", nullptr, -1, kMessageArgumentCollision2D,
                                         kSendToScripts};
MessageDefinition kOnCollisionExit2D = {"OnCollisionExit2D", nullptr, -1, kMessageArgumentCollision2D, kSendToScripts};
MessageDefinition kOnCollisionStay2D = {"OnCollisionStay2D", nullptr, -1, kMessageArgumentCollision2D, kSendToScripts};
// These carry 53 where the 3D trigger messages carry 56, so the two groups are not interchangeable
// either.
MessageDefinition kOnTriggerEnter2D = {"OnTriggerEnter2D", nullptr, -1, 53, kSendToScripts};
MessageDefinition kOnTriggerExit2D = {"OnTriggerExit2D", nullptr, -1, 53, kSendToScripts};
MessageDefinition kOnTriggerStay2D = {"OnTriggerStay2D", nullptr, -1, 53, kSendToScripts};
// The two joint messages differ in their data as well: this one has 230 as its argument value,
// while kOnJointBreak carries a float.
MessageDefinition kOnJointBreak2D = {"OnJointBreak2D", nullptr, -1, 230, kSendToScripts};
MessageDefinition kOnJointBreak = {"OnJointBreak", nullptr, -1, kMessageArgumentFloat, kSendToScripts};
// No flag is set here, so this message is not marked for scripts, unlike the parent and children
// messages that follow it.
MessageDefinition kOnTransformChanged = {"OnTransformChanged", nullptr, -1, kMessageArgumentInt, 0};
MessageDefinition kOnBeforeTransformParentChanged = {"OnBeforeTransformParentChanged", nullptr, -1, 0, kSendToScripts};
MessageDefinition kOnTransformParentChanged = {"OnTransformParentChanged", nullptr, -1, 0, kSendToScripts};
MessageDefinition kOnTransformChildrenChanged = {"OnTransformChildrenChanged", nullptr, -1, 0, kSendToScripts};
MessageDefinition kOnParticleCollision = {"OnParticleCollision", nullptr, -1, 1, kSendToScripts};
// None of the four mesh messages is marked for scripts. Only kOnDidModifyMeshDelete has a nonzero
// argument value, so the others cannot be given its data.
MessageDefinition kOnDidModifyMeshValidity = {"OnDidModifyMeshValidity", nullptr, -1, 0, 0};
MessageDefinition kOnDidModifyMeshDelete = {"OnDidModifyMeshDelete", nullptr, -1, 43, 0};
MessageDefinition kOnDidModifyMeshBounds = {"OnDidModifyMeshBounds", nullptr, -1, 0, 0};
MessageDefinition kOnDidModifyMesh = {"OnDidModifyMesh", nullptr, -1, 0, 0};
MessageDefinition kOnLayersChanged = {"OnLayersChanged", nullptr, -1, 0, 0};
// The one definition with kExcludeFromTable. It is still an entry of kBuiltinMessages, so code
// that walks that list meets it and has to test the flag itself if it matters there.
MessageDefinition kOnDestroyedComponent = {"OnDestroyedComponent", nullptr, -1, 0, kExcludeFromTable};
// Adding and removing a component use the same argument value, so one form of data serves both.
MessageDefinition kOnDidAddComponent = {"OnDidAddComponent", nullptr, -1, 2, 0};
MessageDefinition kOnDidRemoveComponent = {"OnDidRemoveComponent", nullptr, -1, 2, 0};
MessageDefinition kOnBecameVisible = {"OnBecameVisible", nullptr, -1, 0, kSendToScripts};
MessageDefinition kOnBecameInvisible = {"OnBecameInvisible", nullptr, -1, 0, kSendToScripts};
// The flags are bits and are joined with OR. The two visibility messages above lack
// kSkipDisabledBehaviours, so they do not ask for disabled behaviours to be passed over, as this
// one does.
MessageDefinition kOnWillRenderObject = {"OnWillRenderObject", nullptr, -1, 0,
                                         kSendToScripts | kSkipDisabledBehaviours};
// Position in this group says nothing about when a message is sent: kOnPostRender stands before
// kOnPreRender.
MessageDefinition kOnPreCull = {"OnPreCull", nullptr, -1, 0, kSendToScripts | kSkipDisabledBehaviours};
MessageDefinition kOnPostRender = {"OnPostRender", nullptr, -1, 0, kSendToScripts | kSkipDisabledBehaviours};
MessageDefinition kOnPreRender = {"OnPreRender", nullptr, -1, 0, kSendToScripts | kSkipDisabledBehaviours};
MessageDefinition kOnControllerColliderHit = {"OnControllerColliderHit", nullptr, -1, kMessageArgumentScriptObject,
                                              kSendToScripts};
// Animator movement has two definitions. This one is marked for scripts and has 0 as its argument
// value; kOnAnimatorMoveBuiltin carries the root motion and is not marked for scripts.
MessageDefinition kOnAnimatorMove = {"OnAnimatorMove", nullptr, -1, 0, kSendToScripts | kSkipDisabledBehaviours};
MessageDefinition kOnAnimatorMoveBuiltin = {"OnAnimatorMoveBuiltin", nullptr, -1, kMessageArgumentRootMotion, 0};
MessageDefinition kOnAnimatorIK = {"OnAnimatorIK", nullptr, -1, kMessageArgumentInt,
                                   kSendToScripts | kSkipDisabledBehaviours};
MessageDefinition kForceRecreateCollider = {"ForceRecreateCollider", nullptr, -1, 0, 0};
// The data is sent as an int, while the second name gives a different type, here NetworkPlayer.
// Sender and receiver must agree on that int. kOnConnectedToServer, in the same group, has neither
// an int nor a second name.
MessageDefinition kOnServerInitialized = {"OnServerInitialized", "NetworkPlayer", -1, kMessageArgumentInt,
                                          kSendToScripts};
MessageDefinition kOnPlayerConnected = {"OnPlayerConnected", "NetworkPlayer", -1, kMessageArgumentInt, kSendToScripts};
MessageDefinition kOnConnectedToServer = {"OnConnectedToServer", nullptr, -1, 0, kSendToScripts};
MessageDefinition kOnPlayerDisconnected = {"OnPlayerDisconnected", "NetworkPlayer", -1, kMessageArgumentInt,
                                           kSendToScripts};
// The server and master server messages share their second names: NetworkDisconnection for a lost
// connection and NetworkConnectionError for a failed one.
MessageDefinition kOnDisconnectedFromServer = {"OnDisconnectedFromServer", "NetworkDisconnection", -1,
                                               kMessageArgumentInt, kSendToScripts};
MessageDefinition kOnFailedToConnect = {"OnFailedToConnect", "NetworkConnectionError", -1, kMessageArgumentInt,
                                        kSendToScripts};
MessageDefinition kOnFailedToConnectToMasterServer = {"OnFailedToConnectToMasterServer", "NetworkConnectionError", -1,
                                                      kMessageArgumentInt, kSendToScripts};
MessageDefinition kOnDisconnectedFromMasterServer = {"OnDisconnectedFromMasterServer", "NetworkDisconnection", -1,
                                                     kMessageArgumentInt, kSendToScripts};
MessageDefinition kOnMasterServerEvent = {"OnMasterServerEvent", "MasterServerEvent", -1, kMessageArgumentInt,
                                          kSendToScripts};
// Also an int, but with no second name, so nothing here ties the number to another type.
MessageDefinition kOnLevelWasLoaded = {"OnLevelWasLoaded", nullptr, -1, kMessageArgumentInt, kSendToScripts};
// Pause and focus each carry a bool, so one message covers both directions of the change.
// kOnApplicationQuit has no such state to report.
MessageDefinition kOnApplicationPause = {"OnApplicationPause", nullptr, -1, kMessageArgumentBool, kSendToScripts};
MessageDefinition kOnApplicationFocus = {"OnApplicationFocus", nullptr, -1, kMessageArgumentBool, kSendToScripts};
MessageDefinition kOnApplicationQuit = {"OnApplicationQuit", nullptr, -1, 0, kSendToScripts};
MessageDefinition kOnTerrainChanged = {"OnTerrainChanged", "TerrainChangedFlags", -1, kMessageArgumentInt,
                                       kSendToScripts};
MessageDefinition kOnDidModifyAnimatorController = {"OnDidModifyAnimatorController", nullptr, -1, 0, 0};
MessageDefinition kOnDidModifyMotion = {"OnDidModifyMotion", nullptr, -1, 0, 0};
MessageDefinition kOnDidDeleteMotion = {"OnDidDeleteMotion", nullptr, -1, 0, 0};
// The only definition that sets kSkipDisabledBehaviours without kSendToScripts, which shows that
// neither flag implies the other.
MessageDefinition kOnDidVelocityChange = {"OnDidVelocityChange", nullptr, -1, kMessageArgumentVelocity,
                                          kSkipDisabledBehaviours};
MessageDefinition kOnDidModifyAvatar = {"OnDidModifyAvatar", nullptr, -1, 0, 0};
// Marked for scripts, unlike the avatar and audio mixer messages on either side of it.
MessageDefinition kOnRectTransformRemoved = {"OnRectTransformRemoved", nullptr, -1, 0, kSendToScripts};
MessageDefinition kOnDidModifyAudioMixer = {"OnDidModifyAudioMixer", nullptr, -1, 0, 0};
// A float change has its own argument type. The mute, solo and two bypass messages below share
// kMessageArgumentMixerFlagChange, so the message, not the type of its data, tells those four
// apart.
MessageDefinition kOnChangeAudioMixerFloat = {"OnChangeAudioMixerFloat", nullptr, -1, kMessageArgumentMixerFloatChange,
                                              0};
MessageDefinition kOnChangeAudioMixerMute = {"OnChangeAudioMixerMute", nullptr, -1, kMessageArgumentMixerFlagChange, 0};
MessageDefinition kOnChangeAudioMixerSolo = {"OnChangeAudioMixerSolo", nullptr, -1, kMessageArgumentMixerFlagChange, 0};
MessageDefinition kOnChangeAudioMixerBypassGroupEffects = {"OnChangeAudioMixerBypassGroupEffects", nullptr, -1,
                                                           kMessageArgumentMixerFlagChange, 0};
MessageDefinition kOnChangeAudioMixerBypassSingleEffect = {"OnChangeAudioMixerBypassSingleEffect", nullptr, -1,
                                                           kMessageArgumentMixerFlagChange, 0};
MessageDefinition kOnRectTransformDimensionsChange = {"OnRectTransformDimensionsChange", nullptr, -1, 0,
                                                      kSendToScripts};
MessageDefinition kOnMovieEvent = {"OnMovieEvent", nullptr, -1, kMessageArgumentInt, kSendToScripts};
MessageDefinition kOnCanvasGroupChanged = {"OnCanvasGroupChanged", nullptr, -1, 0, kSendToScripts};
MessageDefinition kOnCanvasHierarchyChanged = {"OnCanvasHierarchyChanged", nullptr, -1, 0, kSendToScripts};
// Both billboard messages use argument value 226 and are not marked for scripts.
MessageDefinition kOnDidDeleteBillboard = {"OnDidDeleteBillboard", nullptr, -1, 226, 0};
MessageDefinition kOnDidModifyBillboardBounds = {"OnDidModifyBillboardBounds", nullptr, -1, 226, 0};
MessageDefinition kOnUpdateCollider2D = {"OnUpdateCollider2D", nullptr, -1, kMessageArgumentCollider2DUpdate, 0};

// Entries follow the order of the definitions above. An entry too many for kBuiltinMessageCount
// fails to compile, but one too few leaves a null pointer at the end, which a loop over the full
// count would then read. A definition left out of the list still compiles and can be used by name,
// yet code that walks the list does not see it. The pointers are constants, though the definitions
// they point to can be changed.
MessageDefinition* const kBuiltinMessages[kBuiltinMessageCount] = {
    &kOnTriggerEnter,
    &kOnTriggerExit,
    &kOnTriggerStay,
    &kOnCollisionEnter,
    &kOnCollisionExit,
    &kOnCollisionStay,
    &kOnCollisionEnter2D,
    &kOnCollisionExit2D,
    &kOnCollisionStay2D,
    &kOnTriggerEnter2D,
    &kOnTriggerExit2D,
    &kOnTriggerStay2D,
    &kOnJointBreak2D,
    &kOnJointBreak,
    &kOnTransformChanged,
    &kOnBeforeTransformParentChanged,
    &kOnTransformParentChanged,
    &kOnTransformChildrenChanged,
    &kOnParticleCollision,
    &kOnDidModifyMeshValidity,
    &kOnDidModifyMeshDelete,
    &kOnDidModifyMeshBounds,
    &kOnDidModifyMesh,
    &kOnLayersChanged,
    &kOnDestroyedComponent,
    &kOnDidAddComponent,
    &kOnDidRemoveComponent,
    &kOnBecameVisible,
    &kOnBecameInvisible,
    &kOnWillRenderObject,
    &kOnPreCull,
    &kOnPostRender,
    &kOnPreRender,
    &kOnControllerColliderHit,
    &kOnAnimatorMove,
    &kOnAnimatorMoveBuiltin,
    &kOnAnimatorIK,
    &kForceRecreateCollider,
    &kOnServerInitialized,
    &kOnPlayerConnected,
    &kOnConnectedToServer,
    &kOnPlayerDisconnected,
    &kOnDisconnectedFromServer,
    &kOnFailedToConnect,
    &kOnFailedToConnectToMasterServer,
    &kOnDisconnectedFromMasterServer,
    &kOnMasterServerEvent,
    &kOnLevelWasLoaded,
    &kOnApplicationPause,
    &kOnApplicationFocus,
    &kOnApplicationQuit,
    &kOnTerrainChanged,
    &kOnDidModifyAnimatorController,
    &kOnDidModifyMotion,
    &kOnDidDeleteMotion,
    &kOnDidVelocityChange,
    &kOnDidModifyAvatar,
    &kOnRectTransformRemoved,
    &kOnDidModifyAudioMixer,
    &kOnChangeAudioMixerFloat,
    &kOnChangeAudioMixerMute,
    &kOnChangeAudioMixerSolo,
    &kOnChangeAudioMixerBypassGroupEffects,
    &kOnChangeAudioMixerBypassSingleEffect,
    &kOnRectTransformDimensionsChange,
    &kOnMovieEvent,
    &kOnCanvasGroupChanged,
    &kOnCanvasHierarchyChanged,
    &kOnDidDeleteBillboard,
    &kOnDidModifyBillboardBounds,
    &kOnUpdateCollider2D,
};
