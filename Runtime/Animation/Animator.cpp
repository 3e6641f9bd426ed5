/*
 * Binds an animator component to what its clips drive and keeps that binding valid as assets,
 * playables and the hierarchy change. Bind runs the chain: ClearBindings, BuildControllerBindings,
 * which ends in RebuildEvaluationConstant, then BuildControllerPlayable. m_ControllerPlayable is
 * the playable in use, while m_OwnControllerPlayable is the one created and destroyed here for the
 * controller asset; they are often the same object. Messages about changed assets only clear the
 * bindings, and m_Bound being false marks that a later pass has to bind again. Parameter access,
 * script IK and culling work on what this chain has built.
 */
#include "Runtime/Animation/Animator.h"

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/Bindings/AnimationBinding.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Avatar/AvatarHumanPasses.h"
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{
// Keeps a field out of the animatable properties.
constexpr uint32_t kNotAnimatable = 0x800000;

// The cast is unchecked: it holds because the handlers that use it are registered under Animator's
// own class ID.
Animator& AnimatorOf(Object* const receiver)
{
    return *static_cast<Animator*>(receiver);
}

// Shared by the controller, motion and avatar messages. It only drops the bindings, so several
// changes in a row cost one rebinding later instead of one each.
void OnAnimatorAssetChanged(Object* const receiver, int32_t, const MessageArgument&)
{
    AnimatorOf(receiver).ClearBindings();
}

void OnAnimatorTransformChanged(Object* const receiver, int32_t, const MessageArgument& argument)
{
    AnimatorOf(receiver).OnTransformChanged(argument.value.intValue);
}

// Other components cannot affect visibility, so only an added renderer makes the watched list be
// collected again.
void OnAnimatorComponentAdded(Object* const receiver, int32_t, const MessageArgument& argument)
{
    const Object* const added = static_cast<const Object*>(argument.value.pointerValue);
    if (added != nullptr && added->IsDerivedFromClass(Renderer::kClassID))
        AnimatorOf(receiver).SetupCulling();
}

// Walks depth first from the given transform through all its descendants and appends to the list.
// It stores instance IDs, not pointers, so a renderer destroyed later resolves to null in
// SetupCulling instead of dangling.
void CollectRenderers(Transform& transform, dynamic_array<int32_t>& renderers)
{
    if (Deroz::GameObject* const gameObject = transform.GetGameObjectPtr())
    {
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Deroz::Component* const component = gameObject->GetComponentPtrAtIndex(i);
            if (component != nullptr && component->IsDerivedFromClass(Renderer::kClassID))
                renderers.push_back(component->GetInstanceID());
        }
    }
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
        CollectRenderers(*transform.GetChild(i), renderers);
}

// Built by the class's initialisation, freed by its cleanup.
std::vector<std::string>* g_BoneNames = nullptr;
std::vector<std::string>* g_MuscleNames = nullptr;

// Body entries come first, then the fingers: left hand before right, finger by finger. Phalanx p
// of finger f on side s (0 left, 1 right) is therefore bone kHumanBoneCount + (s * kFingerCount +
// f) * kPhalanxCount + p, and finger muscles follow the same scheme with kFingerDoFCount. Changing
// the loop order would renumber them.
void BuildHumanTraitNames()
{
    g_BoneNames = new std::vector<std::string>();
    g_MuscleNames = new std::vector<std::string>();
    for (int bone = 0; bone < zivizad::kHumanBoneCount; ++bone)
        g_BoneNames->push_back(zivizad::GetBoneName(bone));
    for (int muscle = 0; muscle < zivizad::kMuscleCount; ++muscle)
        g_MuscleNames->push_back(zivizad::GetMuscleName(muscle));
    for (const char* const side : {"Left ", "Right "})
    {
        for (int finger = 0; finger < zivizad::kFingerCount; ++finger)
        {
            const std::string prefix = std::string(side) + zivizad::GetFingerName(finger) + " ";
            for (int phalanx = 0; phalanx < zivizad::kPhalanxCount; ++phalanx)
                g_BoneNames->push_back(prefix + zivizad::GetPhalanxName(phalanx));
            for (int dof = 0; dof < zivizad::kFingerDoFCount; ++dof)
                g_MuscleNames->push_back(prefix + zivizad::GetFingerDoFName(dof));
        }
    }
}

// Where the binding registry drops its script tables, every Animator drops the bindings
// made through them; the next pass binds again.
void FreeEveryAnimatorsBindings()
{
    dynamic_array<Object*> animators(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Animator::kClassID, animators, false);
    for (Object* const animator : animators)
        static_cast<Animator*>(animator)->ClearBindings();
}

// An index out of range, or a table that is not built, gives an empty string, never null. The
// returned text belongs to the table and is gone after CleanupClass.
const char* NameAt(const std::vector<std::string>* const names, const int index)
{
    return names != nullptr && index >= 0 && static_cast<size_t>(index) < names->size()
               ? (*names)[static_cast<size_t>(index)].c_str()
               : "";
}

// Null without a game object. BuildControllerBindings tests for that before it calls the steps
// that rely on a transform.
Transform* TransformOfAnimator(const Animator& animator)
{
    Deroz::GameObject* const gameObject = animator.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}
} // namespace

Animator::Animator(const MemoryLabel label)
    : DirectorPlayer(label), m_RootVelocity(0.0f, 0.0f, 0.0f), m_RootRotationChange(Quaternionf::identity())
{
}

// Frees what lives in m_BindingAllocator while the allocator member still exists. The own
// controller playable is not handled here: PrepareForDelete destroys it.
Animator::~Animator()
{
    LeaveBatch();
    FreeBindingSet();
    m_Events.clear_dealloc();
    m_ControllerPlayables.clear_dealloc();
}

template <class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    DirectorPlayer::Transfer(transfer);
    TRANSFER(m_Avatar);
    TRANSFER(m_Controller);
    TRANSFER(m_CullingMode);
    TRANSFER(m_UpdateMode);
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kNotAnimatable);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kNotAnimatable);
    transfer.Align();
    // Only this reader asks for a stored version, so the branch is compiled out for the others.
    // Data stored as version 2 takes it and data stored as version 3 does not; the switch then
    // overrides whatever update mode was read above.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Up to version 2 the update mode was a switch for animating with physics.
        if (transfer.IsStoredVersionAtMost(2))
        {
            bool animatePhysics = false;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
        }
    }
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kNotAnimatable);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization",
                      kNotAnimatable);
    transfer.Align();
}

IMPLEMENT_OBJECT_TRANSFERS(Animator, "Animator", 3)

void Animator::Reset()
{
    LeaveBatch();
    // The avatar, the controller, linear velocity blending and the constant clip option keep their
    // values.
    m_CullingMode = kAlwaysAnimate;
    m_UpdateMode = kUpdateNormal;
    m_ApplyRootMotion = false;
    m_HasTransformHierarchy = true;
}

void Animator::RegisterClassInfo()
{
    // The base class has to be known before the derived class names it as its parent.
    if (Object::FindClassInfo(DirectorPlayer::kClassID) == nullptr)
        DirectorPlayer::RegisterClassInfo();
    Object::RegisterClass(kClassID, DirectorPlayer::kClassID, "Animator", sizeof(Animator), &ProduceObject<Animator>,
                          false);
}

void Animator::InitializeClass()
{
    for (const MessageDefinition* const message :
         {&kOnDidModifyAnimatorController, &kOnDidModifyMotion, &kOnDidDeleteMotion, &kOnDidModifyAvatar})
        Deroz::GameObject::RegisterMessageHandler(kClassID, *message, &OnAnimatorAssetChanged, kMessageArgumentNone);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnAnimatorComponentAdded,
                                              Deroz::Component::kClassID);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnAnimatorTransformChanged,
                                              kMessageArgumentInt);
    // Old name first, then the name now in use: data that stores m_Skeleton fills
    // m_AvatarSkeleton.
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterStateMachineBehaviourMessages();
    // The test keeps a repeated initialisation from building, and leaking, a second pair of
    // tables.
    if (g_BoneNames == nullptr)
        BuildHumanTraitNames();
    EngineCallbackRegistry::Get().beforeScriptReload.Register(&FreeEveryAnimatorsBindings);
}

void Animator::CleanupClass()
{
    // Unregistered first, so that a script reload can no longer call into a class that is being
    // taken down.
    EngineCallbackRegistry::Get().beforeScriptReload.Unregister(&FreeEveryAnimatorsBindings);
    FreeBatches();
    delete g_BoneNames;
    delete g_MuscleNames;
    // Null again, so that NameAt answers with empty strings and a later InitializeClass rebuilds
    // the tables.
    g_BoneNames = nullptr;
    g_MuscleNames = nullptr;
}

const char* Animator::GetBoneName(const int index)
{
    return NameAt(g_BoneNames, index);
}

const char* Animator::GetMuscleName(const int index)
{
    return NameAt(g_MuscleNames, index);
}

// --- Life cycle

void Animator::PostLoadSetup(const int mode)
{
    Behaviour::PostLoadSetup(mode);
    // Forgets the playable in use so that Bind starts from the controller asset. On an inactive
    // game object Bind returns at once, but the culling state is still set up.
    m_ControllerPlayable = nullptr;
    Bind();
    SetupCulling();
}

void Animator::PrepareForDelete()
{
    // Leaves the controller's user list before anything is torn down. ClearBindings then still
    // needs the own playable, to release its resources and its behaviours, so the playable is
    // destroyed only after it.
    m_ControllerNode.Clear();
    ClearBindings();
    DestroyOwnControllerPlayable();
    DirectorPlayer::PrepareForDelete();
}

void Animator::Deactivate(const int reason)
{
    Behaviour::Deactivate(reason);
    ClearBindings();
    // SetupCulling fills the list again.
    m_WatchedRenderers.clear_dealloc();
}

void Animator::AddToManager()
{
    LeaveBatch();
    // Only the own playable is started from here; one handed in through Play is not restarted.
    if (m_OwnControllerPlayable != nullptr && m_ControllerPlayable == m_OwnControllerPlayable)
        DirectorPlayer::Play(m_OwnControllerPlayable, nullptr);
    // Without bound targets there is no evaluation constant to size the memory by, so the
    // allocation is left to the binding.
    if (m_ControllerPlayable != nullptr && m_Targets != nullptr)
        VisitAllocateMemory(*m_ControllerPlayable, m_EvaluationConstant);
}

void Animator::RemoveFromManager()
{
    // The bindings stay in place, so AddToManager can carry on with them; Deactivate is what drops
    // them.
    LeaveBatch();
    DirectorPlayer::Stop();
}

// The update mode is split in two: the clock here and the stage in ApplyStage. Animating with
// physics uses game time in the fixed update, while unscaled time keeps the ordinary stage and
// changes only the clock.
uint32_t Animator::GetTimeUpdateMode() const
{
    return m_UpdateMode == kUpdateUnscaledTime ? kDirectorUnscaledGameTime : kDirectorGameTime;
}

void Animator::ApplyStage()
{
    if (DirectorGraphState* const state = GetGraphState())
        state->SetStage(m_UpdateMode == kUpdateAnimatePhysics ? kDirectorFixedUpdate : kDirectorPreLateUpdate);
}

void Animator::Play(Playable* const root, const ScriptingObject playerData)
{
    DirectorPlayer::Play(root, playerData);
    // An animation root that is not itself a controller playable casts to null, and attaching null
    // lets go of the playable in use. A null root or one of another kind leaves the bindings
    // alone.
    if (root != nullptr && root->IsAnimationPlayable())
        AttachControllerPlayable(dynamic_cast<AnimatorControllerPlayable*>(root));
}

void Animator::OnDirectorShutdown()
{
    // Must precede the reset below: ClearBindings destroys the behaviours of the playable in use,
    // which it finds through m_ControllerPlayable.
    ClearBindings();
    m_ControllerPlayable = nullptr;
}

// Only the own playable can qualify, and only as the root itself; a graph that merely contains it
// is prepared outside the job.
bool Animator::CanPrepareBindingInJob(const Playable* const root) const
{
    return root != nullptr && root == m_OwnControllerPlayable && m_OwnControllerPlayable->CanPrepareFrameInJob();
}

void Animator::OnGraphTopologyChanged(const PlayableFrameData&, Playable*, int32_t)
{
    LeaveBatch();
    // ClearBindings takes the controller away from the own playable, so an animator in that state
    // is not rebound from here.
    if (m_ControllerPlayable == nullptr ||
        (m_OwnControllerPlayable != nullptr && m_OwnControllerPlayable->GetController() == nullptr))
        return;
    if (m_ControllerPlayable->IsDirty())
    {
        // Restoring has to come first, because freeing discards the targets and defaults it needs.
        // It also has to precede the new binding, which captures its defaults from the hierarchy
        // as it stands: otherwise the last animated transforms would become the new defaults.
        RestoreBoundTargets();
        FreeBindingSet();
        BuildControllerBindings();
        RefreshJobWork();
        BuildControllerPlayable();
    }
    else if (!m_Bound)
    {
        // The branch above builds bindings without setting m_Bound, so there can be a set to
        // restore here too.
        RestoreBoundTargets();
        Bind();
    }
    // Reached even when neither branch ran: the bindings can still be valid while the changed
    // graph needs memory laid out for them.
    if (m_ControllerPlayable != nullptr && m_Targets != nullptr)
        VisitAllocateMemory(*m_ControllerPlayable, m_EvaluationConstant);
}

// The common gate of the script IK setters. It hands out the placed human pose only on a bound
// humanoid and only while kBusyIK is set; otherwise it logs an error and returns null, and the
// setter reports false without writing.
zivizad::HumanPose* Animator::ScriptIKPose(const char* const what, const int32_t goal)
{
    if (!m_Human || m_AvatarOutput == nullptr || m_AvatarOutput->m_PlacedHumanPose == nullptr ||
        (m_BusyFlags & kBusyIK) == 0)
    {
        ErrorStringObject(FormatString("%s can only be set on a humanoid Animator from \"OnAnimatorIK\".", what),
                          GetInstanceID());
        return nullptr;
    }
    if (goal < 0 || goal >= kIKGoalCount)
    {
        ErrorStringObject(FormatString("IK goal %d is not a goal: 0 to 3 name the feet and the hands.", goal),
                          GetInstanceID());
        return nullptr;
    }
    return m_AvatarOutput->m_PlacedHumanPose;
}

bool Animator::SetIKGoalPosition(const int32_t goal, const Vector3f& position)
{
    zivizad::HumanPose* const pose = ScriptIKPose("An IK goal position", goal);
    if (pose == nullptr)
        return false;
    pose->m_GoalArray[goal].m_X.t = {position.x, position.y, position.z, 0.0f};
    return true;
}

bool Animator::SetIKGoalRotation(const int32_t goal, const Quaternionf& rotation)
{
    zivizad::HumanPose* const pose = ScriptIKPose("An IK goal rotation", goal);
    if (pose == nullptr)
        return false;
    // Normalised here because the stored goal is expected to be a pure rotation, whatever length
    // the script's quaternion has.
    const Quaternionf q = Normalize(rotation);
    pose->m_GoalArray[goal].m_X.q = {q.x, q.y, q.z, q.w};
    return true;
}

bool Animator::SetIKGoalWeights(const int32_t goal, const float positionWeight, const float rotationWeight)
{
    zivizad::HumanPose* const pose = ScriptIKPose("An IK goal weight", goal);
    if (pose == nullptr)
        return false;
    // Both weights are stored as given, without clamping.
    pose->m_GoalArray[goal].m_WeightT = positionWeight;
    pose->m_GoalArray[goal].m_WeightR = rotationWeight;
    return true;
}

bool Animator::SetIKGoalHint(const int32_t goal, const Vector3f& position, const float weight)
{
    zivizad::HumanPose* const pose = ScriptIKPose("An IK hint", goal);
    if (pose == nullptr)
        return false;
    pose->m_GoalArray[goal].m_HintT = {position.x, position.y, position.z, 0.0f};
    pose->m_GoalArray[goal].m_HintWeightT = weight;
    return true;
}

bool Animator::SetIKLookAt(const Vector3f& position, const float clamp, const float body, const float head,
                           const float eyes)
{
    // The look-at has no goal of its own; 0 is passed only to satisfy the range check.
    zivizad::HumanPose* const pose = ScriptIKPose("The IK look-at target", 0);
    if (pose == nullptr)
        return false;
    pose->m_LookAtPosition = {position.x, position.y, position.z, 0.0f};
    pose->m_LookAtWeight = {clamp, body, head, eyes};
    return true;
}

void Animator::SetSpeed(const float speed)
{
    // NaN and infinity are ignored and the previous speed stays; negative values pass.
    if (!std::isfinite(speed))
        return;
    // Kept on the animator as well, because the own playable may not exist yet;
    // BuildControllerPlayable applies it then.
    m_Speed = speed;
    if (m_OwnControllerPlayable != nullptr)
        m_OwnControllerPlayable->SetSpeed(speed);
}

// --- Binding

void Animator::Bind()
{
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    // An inactive animator keeps whatever it has: the return comes before ClearBindings.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    ClearBindings();
    // Set after ClearBindings, which resets it, and before building. It stays true even if nothing
    // could be bound, so a failed attempt is not repeated until something clears the bindings.
    m_Bound = true;
    if (!m_HasTransformHierarchy)
        CaptureSkeletonRoot();
    // The bindings come before the playable, whose memory is allocated from the evaluation
    // constant they produce.
    BuildControllerBindings();
    RefreshJobWork();
    BuildControllerPlayable();
}

void Animator::Rebind()
{
    LeaveBatch();
    // After this only the controller asset decides what is bound. ClearBindings falls back to the
    // own playable to find the behaviours it has to destroy.
    m_ControllerPlayable = nullptr;
    Bind();
    SetupCulling();
}

void Animator::ClearBindings()
{
    LeaveBatch();
    // A job may still be using the pose buffers, so its fence is completed before FreeBindingSet
    // releases them.
    SyncJobFence(m_PoseFence);
    m_Bound = false;
    // Requests of the last evaluation name clips the rebinding may let go.
    m_Events.resize_uninitialized(0);
    FreeBindingSet();
    // The own playable survives without controller or memory, and BuildControllerPlayable reuses
    // it instead of creating another.
    if (m_OwnControllerPlayable != nullptr)
    {
        ReleaseTreeResources(*m_OwnControllerPlayable);
        m_OwnControllerPlayable->SetController(nullptr);
        m_OwnControllerPlayable->InvalidateMemory();
    }
    // A cache of the controller playables in the tree; while it is empty, FillControllerPlayables
    // or the first parameter call collects them again.
    m_ControllerPlayables.clear_dealloc();
    m_BehaviourFreeEpoch = 0;
    m_StartedEpoch = 0;
    // A rebind forgot the current playable first: the own playable's copies go all the same.
    if (AnimatorControllerPlayable* const current =
            m_ControllerPlayable != nullptr ? m_ControllerPlayable : m_OwnControllerPlayable)
        current->DestroyStateMachineBehaviours();
    // An animator still in the manager keeps its graph running, so rebinding the same playable
    // need not start it again.
    if (!IsAddedToManager())
        DirectorPlayer::Stop();
    m_ControllerNode.Clear();
}

// Frees everything the binding steps put in m_BindingAllocator and nulls each pointer, so a second
// call finds nothing left to free. m_Output.values is not freed by itself: it points into
// m_Targets and goes with it.
void Animator::FreeBindingSet()
{
    LeaveBatch();
    zivizad::memory::Allocator& allocator = m_BindingAllocator;
    if (m_Output.mask != nullptr)
        zivizad::DestroyValueArrayMask(m_Output.mask, allocator);
    if (m_Output.rootMotion != nullptr)
        allocator.Free(m_Output.rootMotion);
    if (m_Output.humanPose != nullptr)
    {
        m_Output.humanPose->~HumanPose();
        allocator.Free(m_Output.humanPose);
    }
    zivizad::DestroyAvatarOutput(m_AvatarOutput, allocator);
    zivizad::DestroyAvatarWorkspace(m_AvatarWorkspace, allocator);
    zivizad::DestroyAvatarMemory(m_AvatarMemory, allocator);
    zivizad::DestroyAvatarInput(m_AvatarInput, allocator);
    DestroySkeletonTransformMap(m_SkeletonMap, allocator);
    DestroySkeletonTransformMap(m_ExposedMap, allocator);
    zivizad::DestroySkeletonPose(m_SkeletonGlobalPose, allocator);
    if (m_SkinningPose != nullptr)
        allocator.Free(m_SkinningPose);
    m_ExposedMap = nullptr;
    m_SkeletonGlobalPose = nullptr;
    m_SkinningPose = nullptr;
    m_SkinningNodeCount = 0;
    m_UpdatedThisFrame = false;
    m_AvatarOutput = nullptr;
    m_AvatarWorkspace = nullptr;
    m_AvatarMemory = nullptr;
    m_AvatarInput = nullptr;
    m_SkeletonMap = nullptr;
    m_Human = false;
    if (m_Defaults != nullptr)
        zivizad::DestroyValueArray(m_Defaults, allocator);
    if (m_Targets != nullptr)
        DestroyBoundTargetSet(m_Targets, allocator);
    // Only the set built here from a playable's clips is owned. m_BindingSet may instead point at
    // the controller's set, which is just forgotten.
    if (m_OwnBindingSet != nullptr)
        DestroyClipBindingSet(m_OwnBindingSet, allocator);
    m_Output = AnimationOutput{};
    m_SettledOutputClip = nullptr;
    m_SettledWalkClip = nullptr;
    m_Defaults = nullptr;
    m_Targets = nullptr;
    m_BoundTransformsOf = nullptr;
    m_BindingRootID = 0;
    m_BindingRoot = nullptr;
    m_OwnBindingSet = nullptr;
    m_BindingSet = nullptr;
    m_EvaluationConstant = AnimationEvaluationConstant{};
    RefreshJobWork();
}

void Animator::BuildControllerBindings()
{
    Transform* const own = TransformOfAnimator(*this);
    RuntimeAnimatorController* const controller = m_Controller;
    if (own == nullptr)
        return;
    if (controller != nullptr)
    {
        // The controller's set is borrowed. Joining its user list ties this animator to the
        // controller until ClearBindings clears the node.
        m_BindingSet = controller->GetClipBindingSet();
        controller->GetUsers().AddUser(m_ControllerNode);
    }
    else if (m_ControllerPlayable != nullptr)
    {
        // A playable in use without a controller asset has no ready set, so one is built from the
        // clips in its tree and owned by this animator.
        dynamic_array<const AnimationClip*> clips(MemoryLabel::TempAlloc);
        m_ControllerPlayable->CollectClips(clips);
        m_OwnBindingSet =
            BuildClipBindingSetForClips(clips.data(), static_cast<uint32_t>(clips.size()), m_BindingAllocator);
        m_BindingSet = m_OwnBindingSet;
    }
    if (m_BindingSet == nullptr || m_BindingSet->clipSet == nullptr || m_BindingSet->clipSet->m_Values == nullptr)
    {
        // With no values to bind, m_Targets stays null, and the callers of VisitAllocateMemory
        // take that as nothing to evaluate. An own set already built is still freed by
        // FreeBindingSet.
        m_BindingSet = nullptr;
        return;
    }
    const zivizad::ControllerConstant* const constant =
        controller != nullptr ? controller->GetControllerConstant() : nullptr;
    // One layer, or no controller, lets the evaluated human pose stand for the whole pose.
    m_WholePose = constant == nullptr || constant->m_LayerArray.size() == 1;
    Transform* const root = FindAvatarRootBelow(*own);
    // 0 stands for the animator's own transform; an ID is kept only for a root found below it.
    m_BindingRootID = root != own ? root->GetInstanceID() : 0;
    m_BindingRoot = root;
    m_BindingRootListChanges = Deroz::GameObject::GetComponentListChanges();
    // A humanoid runs the human steps in either form: without a hierarchy they pose its skeleton.
    const bool human = BindHumanAvatar(*root);
    // The skeleton is tried first and the hierarchy is the fallback. The avatar is passed on only
    // if the human setup succeeded, so a refused humanoid is bound as generic.
    if (!BindSkeleton(*root, constant))
        m_Targets = BindGenericTargets(*m_BindingSet, *root, human ? m_AvatarConstant : nullptr, constant,
                                       m_AllowConstantClipSamplingOptimization, m_BindingAllocator);
    // Last, because it reads both m_Targets and the m_Human flag set by the steps above.
    RebuildEvaluationConstant();
}

// With a skeleton avatar, the transform at or below own whose hierarchy matches the
// skeleton's paths (with a transform hierarchy) or node names (without) best; own when
// nothing matches.
Transform* Animator::FindAvatarRootBelow(Transform& own) const
{
    const zivizad::AvatarConstant* const avatar = m_AvatarConstant;
    const zivizad::Skeleton* const skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr || skeleton->m_Node.size() == 0)
        return &own;
    // Name matching reads a name per node: an avatar without them has nothing to match.
    const bool matchPaths = m_HasTransformHierarchy;
    if (!matchPaths && avatar->m_SkeletonNameIDArray.size() < skeleton->m_Node.size())
        return &own;
    Transform* const found = FindAvatarRoot(*skeleton, avatar->m_SkeletonNameIDArray.begin(), own, matchPaths);
    return found != nullptr ? found : &own;
}

// Without a transform hierarchy the curves drive the avatar's skeleton, whose pose reaches
// the root's exposed children and the skinned meshes. Without a skeleton there is nothing
// to drive but the hierarchy, which is bound instead.
bool Animator::BindSkeleton(Transform& root, const zivizad::ControllerConstant* const constant)
{
    const zivizad::AvatarConstant* const avatar = m_AvatarConstant;
    const zivizad::Skeleton* const skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    // False sends the caller to bind the hierarchy; nothing has been allocated at this point.
    if (m_HasTransformHierarchy || skeleton == nullptr || skeleton->m_Node.size() == 0)
        return false;
    zivizad::memory::Allocator& allocator = m_BindingAllocator;
    // Created before the targets, since binding them to the skeleton takes this map.
    m_ExposedMap = BindExposedTransforms(root, *avatar, allocator);
    m_Targets = BindGenericTargetsToSkeleton(*m_BindingSet, root, *avatar, constant, *m_ExposedMap,
                                             m_AllowConstantClipSamplingOptimization, allocator);
    m_SkeletonGlobalPose = zivizad::CreateSkeletonPose(*skeleton, allocator);
    // Kept as the length of m_SkinningPose, which holds one matrix per skeleton node.
    m_SkinningNodeCount = skeleton->m_Node.size();
    m_SkinningPose =
        static_cast<Matrix4x4f*>(allocator.Allocate(sizeof(Matrix4x4f) * m_SkinningNodeCount, alignof(Matrix4x4f)));
    return true;
}

const zivizad::AvatarConstant* Animator::GetAvatarConstantForSkinning()
{
    // A skinned mesh can ask before the first pass, so the animator binds on demand. On an
    // inactive game object Bind does nothing and the constant is returned as it stands.
    if (!m_Bound)
        Bind();
    return m_AvatarConstant;
}

const char* Animator::GetAvatarName() const
{
    const Object* const avatar = m_Avatar;
    return avatar != nullptr ? avatar->GetName() : nullptr;
}

int32_t Animator::GetAvatarInstanceID() const
{
    return m_Avatar.GetInstanceID();
}

void Animator::RebuildEvaluationConstant()
{
    // Emptied first, so that the early return leaves no pointers to an earlier binding.
    m_EvaluationConstant = AnimationEvaluationConstant{};
    if (m_Targets == nullptr || m_BindingSet == nullptr)
        return;
    zivizad::memory::Allocator& allocator = m_BindingAllocator;
    const zivizad::ControllerClipSet& clipSet = *m_BindingSet->clipSet;
    // The bound targets' values start as the hierarchy stands: unanimated values keep them.
    const zivizad::ValueArrayConstant& layout = *m_Targets->output->values;
    m_Defaults = zivizad::CreateValueArray(layout, allocator);
    // A separate copy is needed because evaluation writes to the targets' own array, which
    // m_Output.values shares.
    zivizad::ValueArrayCopy(*m_Targets->output->valueArray, *m_Defaults);
    m_Output.values = m_Targets->output->valueArray;
    m_Output.mask = zivizad::CreateValueArrayMask(layout, allocator);
    m_SettledOutputClip = nullptr;
    bool rootCurves = false;
    for (uint32_t i = 0; i < clipSet.m_ClipCount; ++i)
    {
        const zivizad::ClipMuscleConstant* const clip = clipSet.m_Clips[i].m_Clip;
        // One clip is enough: if only the third of three clips has root curves, root motion is
        // switched on for the whole set.
        rootCurves =
            rootCurves || (clip != nullptr && (zivizad::HasMotionCurves(*clip) || zivizad::HasRootCurves(*clip)));
    }
    // The layout and the clips are borrowed from m_Targets and the binding set, so this constant
    // must not outlive them; FreeBindingSet resets it together with both.
    m_EvaluationConstant.values = &layout;
    m_EvaluationConstant.defaultValues = m_Defaults;
    m_EvaluationConstant.clips = clipSet.m_Clips;
    m_EvaluationConstant.clipCount = clipSet.m_ClipCount;
    m_EvaluationConstant.gravityWeightIndex = clipSet.m_GravityWeightIndex;
    m_EvaluationConstant.rootMotion = rootCurves;
    // A humanoid gets a root motion output even when no clip has root curves, while the constant's
    // own flag still reports only the curves.
    m_HasRootMotion = rootCurves || m_Human;
    if (m_Human)
    {
        m_EvaluationConstant.avatar = m_AvatarConstant;
        m_EvaluationConstant.human = true;
        m_EvaluationConstant.singleHumanPose = true;
        m_Output.humanPose = zivizad::memory::NewRecord<zivizad::HumanPose>(allocator, 16);
        zivizad::HumanPoseReset(*m_Output.humanPose);
    }
    if (m_HasRootMotion)
    {
        void* const block = allocator.Allocate(sizeof(zivizad::RootMotionOutput), alignof(zivizad::RootMotionOutput));
        m_Output.rootMotion = new (block) zivizad::RootMotionOutput();
        zivizad::RootMotionOutputInit(*m_Output.rootMotion);
    }
}

bool Animator::BindHumanAvatar(Transform& root)
{
    const zivizad::AvatarConstant* const avatar = m_AvatarConstant;
    // Both refusals come before the first allocation, so false leaves nothing to free. An avatar
    // that is not humanoid fails quietly; a faulty one also logs a warning.
    if (avatar == nullptr || !zivizad::IsHumanoid(*avatar))
        return false;
    if (const char* const fault = zivizad::HumanAvatarFault(*avatar))
    {
        WarningStringObject(FormatString("The humanoid avatar of '%s' cannot be used: %s. It is animated as generic.",
                                         GetName(), fault),
                            GetInstanceID());
        return false;
    }
    zivizad::memory::Allocator& allocator = m_BindingAllocator;
    m_AvatarInput = zivizad::CreateAvatarInput(*avatar, allocator);
    m_AvatarMemory = zivizad::CreateAvatarMemory(*avatar, allocator);
    m_AvatarWorkspace = zivizad::CreateAvatarWorkspace(*avatar, allocator);
    m_AvatarOutput = zivizad::CreateAvatarOutput(*avatar, true, true, allocator);
    // Without a hierarchy the pose reaches the skeleton instead of transforms.
    m_SkeletonMap = m_HasTransformHierarchy ? BindSkeletonToHierarchy(root, *avatar, allocator) : nullptr;
    // The avatar stands where the game object does, whichever transform the skeleton starts at.
    const Transform& own = *TransformOfAnimator(*this);
    const Vector3f& position = own.GetPosition();
    const Quaternionf& rotation = own.GetRotation();
    // The starting placement; OnTransformChanged keeps it up to date from here on.
    m_AvatarMemory->m_AvatarX.t = {position.x, position.y, position.z, 0.0f};
    m_AvatarMemory->m_AvatarX.q = {rotation.x, rotation.y, rotation.z, rotation.w};
    const Vector3f scale = own.GetWorldScaleLossy();
    m_AvatarMemory->m_AvatarX.s = {scale.x, scale.y, scale.z, 1.0f};
    m_Human = true;
    return true;
}

void Animator::BuildControllerPlayable()
{
    RuntimeAnimatorController* const controller = m_Controller;
    if (controller != nullptr)
    {
        // Created on first use and kept over rebinds, so the speed and the controller have to be
        // set again each time.
        if (m_OwnControllerPlayable == nullptr)
            m_OwnControllerPlayable = NewAnimationPlayable<AnimatorControllerPlayable>(m_Allocator);
        m_OwnControllerPlayable->SetSpeed(m_Speed);
        m_OwnControllerPlayable->SetController(controller);
        m_ControllerPlayable = m_OwnControllerPlayable;
        m_OwnControllerPlayable->CreateStateMachineBehaviours(this);
        // Skips a graph that already has this playable as its root, since starting it again is not
        // needed. An animator outside the manager gets its graph started by AddToManager.
        if (IsAddedToManager() &&
            (GetGraphState() == nullptr || GetGraphState()->GetRoot(0) != m_OwnControllerPlayable))
            DirectorPlayer::Play(m_OwnControllerPlayable, nullptr);
    }
    else if (m_ControllerPlayable != nullptr)
    {
        // An attached playable keeps the controller and speed its creator gave it; only its
        // behaviours are made here.
        m_ControllerPlayable->CreateStateMachineBehaviours(this);
    }
    if (m_ControllerPlayable != nullptr && m_Targets != nullptr)
        VisitAllocateMemory(*m_ControllerPlayable, m_EvaluationConstant);
    FillControllerPlayables();
}

// Fills the list only when it is empty, and both epochs restart with it. A changed tree is
// therefore noticed only after ClearBindings has emptied the list.
void Animator::FillControllerPlayables()
{
    if (m_ControllerPlayables.empty() && m_ControllerPlayable != nullptr)
    {
        m_ControllerPlayable->CollectControllerPlayables(m_ControllerPlayables);
        m_BehaviourFreeEpoch = 0;
        m_StartedEpoch = 0;
    }
}

// Switches to another controller playable, or to none for null. The bindings are only cleared
// here; building them for the new playable is left to a later pass.
void Animator::AttachControllerPlayable(AnimatorControllerPlayable* const playable)
{
    if (playable == m_ControllerPlayable)
        return;
    // Runs while m_ControllerPlayable still names the old playable, so that the old behaviours are
    // the ones destroyed.
    ClearBindings();
    if (m_ControllerPlayable == m_OwnControllerPlayable && m_OwnControllerPlayable != nullptr &&
        playable != m_OwnControllerPlayable)
    {
        // The asset is dropped along with its playable, because BuildControllerBindings prefers a
        // controller asset and would otherwise go back to it.
        m_Controller = nullptr;
        DestroyOwnControllerPlayable();
    }
    m_ControllerPlayable = playable;
}

void Animator::DestroyOwnControllerPlayable()
{
    LeaveBatch();
    if (m_OwnControllerPlayable == nullptr)
        return;
    // Both pointers can name the same object, so the one in use is cleared before the tree is
    // destroyed.
    if (m_ControllerPlayable == m_OwnControllerPlayable)
        m_ControllerPlayable = nullptr;
    ReleaseTreeResources(*m_OwnControllerPlayable);
    m_OwnControllerPlayable->DestroyTree(m_Allocator);
    m_OwnControllerPlayable = nullptr;
}

void Animator::RestoreBoundTargets()
{
    if (m_Targets == nullptr || m_Defaults == nullptr)
        return;
    // Float and object reference properties are written from the current output values; only the
    // transforms go back to the defaults captured at binding. Testing m_Defaults is enough, since
    // m_Output.values is set together with it.
    ApplyFloatValues(*m_Targets, *m_Output.values);
    ApplyObjectReferenceValues(*m_Targets, *m_Output.values);
    ApplyTransformValues(*m_Targets, *m_Defaults, nullptr);
    if (Transform* const root = TransformOfAnimator(*this))
        root->SendPendingTransformChanges();
}

const dynamic_array<int32_t>* Animator::GetStateMachineBehaviours() const
{
    // Covers only behaviours made for the controller asset, not those of an attached playable. The
    // list belongs to the own playable and must not be kept beyond its life.
    if (m_Controller.IsNull() || m_OwnControllerPlayable == nullptr)
        return nullptr;
    return &m_OwnControllerPlayable->GetBehaviours();
}

// --- Parameters

namespace
{
// Runs a parameter operation on the first controller playable collected from the tree; any others
// are not touched. It collects on demand because ClearBindings empties the list, and returns
// kParameterNoControllerPlayable when there is none.
template <class Operation>
int32_t WithFirstControllerPlayable(Animator& animator, dynamic_array<AnimatorControllerPlayable*>& playables,
                                    const Operation& operation)
{
    if (animator.GetControllerPlayable() == nullptr)
        return kParameterNoControllerPlayable;
    if (playables.empty())
        animator.GetControllerPlayable()->CollectControllerPlayables(playables);
    if (playables.empty())
        return kParameterNoControllerPlayable;
    return operation(*playables[0]);
}
} // namespace

int32_t Animator::SetTrigger(const uint32_t id)
{
    // This and the other setters leave the batch before they write; the getters only read and do
    // not.
    LeaveBatch();
    return WithFirstControllerPlayable(*this, m_ControllerPlayables,
                                       [id](AnimatorControllerPlayable& playable) { return playable.SetTrigger(id); });
}

int32_t Animator::ResetTrigger(const uint32_t id)
{
    LeaveBatch();
    return WithFirstControllerPlayable(
        *this, m_ControllerPlayables, [id](AnimatorControllerPlayable& playable) { return playable.ResetTrigger(id); });
}

int32_t Animator::SetFloat(const uint32_t id, const float value)
{
    LeaveBatch();
    return WithFirstControllerPlayable(*this, m_ControllerPlayables,
                                       [id, value](AnimatorControllerPlayable& playable)
                                       { return playable.SetFloat(id, value); });
}

int32_t Animator::GetFloat(const uint32_t id, float& value)
{
    // Written first, so that a failed call leaves 0 and not the caller's old value; the integer
    // and bool getters do likewise.
    value = 0.0f;
    return WithFirstControllerPlayable(*this, m_ControllerPlayables,
                                       [id, &value](AnimatorControllerPlayable& playable)
                                       { return playable.GetFloat(id, value); });
}

int32_t Animator::SetInteger(const uint32_t id, const int32_t value)
{
    LeaveBatch();
    return WithFirstControllerPlayable(*this, m_ControllerPlayables,
                                       [id, value](AnimatorControllerPlayable& playable)
                                       { return playable.SetInteger(id, value); });
}

int32_t Animator::GetInteger(const uint32_t id, int32_t& value)
{
    value = 0;
    return WithFirstControllerPlayable(*this, m_ControllerPlayables,
                                       [id, &value](AnimatorControllerPlayable& playable)
                                       { return playable.GetInteger(id, value); });
}

int32_t Animator::SetBool(const uint32_t id, const bool value)
{
    LeaveBatch();
    return WithFirstControllerPlayable(*this, m_ControllerPlayables,
                                       [id, value](AnimatorControllerPlayable& playable)
                                       { return playable.SetBool(id, value); });
}

int32_t Animator::GetBool(const uint32_t id, bool& value)
{
    value = false;
    return WithFirstControllerPlayable(*this, m_ControllerPlayables,
                                       [id, &value](AnimatorControllerPlayable& playable)
                                       { return playable.GetBool(id, value); });
}

void Animator::GetParameters(AnimatorParameterList& parameters)
{
    // The result is dropped: without a controller playable the caller's list simply stays as it
    // was. The lambda returns a code only because the helper requires one.
    WithFirstControllerPlayable(*this, m_ControllerPlayables,
                                [&parameters](AnimatorControllerPlayable& playable)
                                {
                                    playable.GetParameters(parameters);
                                    return kParameterDone;
                                });
}

bool Animator::GetCurrentStateInfo(const int32_t layer, AnimatorStateInfo& info)
{
    info = AnimatorStateInfo{};
    const int32_t found = WithFirstControllerPlayable(
        *this, m_ControllerPlayables,
        [layer, &info](AnimatorControllerPlayable& playable)
        { return playable.GetAnimatorStateInfo(layer, kCurrentState, info) ? kParameterDone : kParameterNotFound; });
    // Cleared a second time, because a lookup that fails may already have written part of the
    // info.
    if (found != kParameterDone)
        info = AnimatorStateInfo{};
    return found == kParameterDone;
}

// --- Culling

void Animator::OnTransformChanged(const int32_t changes)
{
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    // Only a humanoid has avatar memory, so a generic animator ignores the message.
    if (!m_Bound || m_AvatarMemory == nullptr || gameObject == nullptr)
        return;
    const Transform* const root = static_cast<const Transform*>(gameObject->QueryTransform());
    if (root == nullptr)
        return;
    zivizad::math::xform& avatar = m_AvatarMemory->m_AvatarX;
    const bool moved = (changes & kTransformPositionChanged) != 0;
    const bool turned = (changes & kTransformRotationChanged) != 0;
    Vector3f position;
    Quaternionf rotation;
    // Only the changed parts are read, and both together in one call. For a change of position and
    // scale, the stored rotation keeps its value and position and scale are replaced.
    if (moved && turned)
        root->GetPositionAndRotation(position, rotation);
    else if (moved)
        position = root->GetPosition();
    else if (turned)
        rotation = root->GetRotation();
    if (moved)
        avatar.t = {position.x, position.y, position.z, 0.0f};
    if (turned)
        avatar.q = {rotation.x, rotation.y, rotation.z, rotation.w};
    if ((changes & kTransformScaleChanged) != 0)
    {
        const Vector3f scale = root->GetWorldScaleLossy();
        avatar.s = {scale.x, scale.y, scale.z, 1.0f};
    }
}

// Decides visibility afresh and holds or releases the own playable accordingly. It has to run
// after Bind, as in PostLoadSetup and Rebind, because the playable may be created there and a
// missing one cannot be held.
void Animator::SetupCulling()
{
    m_WatchedRenderers.clear_dealloc();
    if (m_CullingMode == kAlwaysAnimate)
    {
        // Releases a hold that an earlier culling mode may have left, and watches no renderers.
        m_Visible = true;
        if (m_OwnControllerPlayable != nullptr)
            m_OwnControllerPlayable->SetHold(false);
        return;
    }
    if (Transform* const root = TransformOfAnimator(*this))
        CollectRenderers(*root, m_WatchedRenderers);
    m_Visible = false;
    for (const int32_t id : m_WatchedRenderers)
    {
        const Renderer* const renderer = static_cast<const Renderer*>(Object::IDToPointer(id));
        // One visible renderer is enough, and a destroyed one counts as not visible. With no
        // renderers the result is false, so under kCullCompletely an animator without renderers is
        // held.
        m_Visible = m_Visible || (renderer != nullptr && renderer->IsInScene() && renderer->IsVisibleInScene());
    }
    // Culled completely, the director's walk passes the graph by until a renderer shows.
    if (m_OwnControllerPlayable != nullptr)
        m_OwnControllerPlayable->SetHold(m_CullingMode == kCullCompletely && !m_Visible);
}
