/*
 * Runs humanoid Animators over small hierarchies that mirror an avatar built by HumanBuilder, and
 * compares the bone transforms they write. The fixture names the avatar's nodes by the paths
 * MakeBody gives its objects, so binding finds them, and MuscleRampClip supplies clips with known
 * muscle and generic curves. A test then advances frames and compares poses as flat float lists.
 * IKListener receives the IK message and can run a test's own code inside it; its records are
 * static, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Human/HumanBone.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Tests/Runtime/Animation/Support/AnimatorFixture.h"
#include "Tests/Runtime/Animation/Support/HumanBuilder.h"
#include "Tests/Runtime/Animation/Support/MuscleClip.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"

using zivizad::NameID;

namespace animator_human_tests
{
// Records the layers "OnAnimatorIK" names and whether the Animator was in its IK callbacks.
class IKListener : public Deroz::Component
{
public:
    // The handler is registered for this class ID, and the tests add the listener through it.
    static constexpr int32_t kClassID = 326; // unused by the scene test classes

    explicit IKListener(const MemoryLabel label) : Deroz::Component(label) {}
    int GetClassIDVirtual() const override { return kClassID; }

    // Shared by all listeners, so with several Animators running these lists cannot tell who sent
    // a message; tests remove the others first.
    static inline std::vector<int32_t> layers;
    static inline std::vector<int32_t> busyFlags;
    // What the "script" does with its Animator in the callback.
    static inline std::function<void(Animator&)> action;
};

struct Body
{
    // The root object; its transform is nodes[0], and it also carries the Animator.
    Deroz::GameObject* gameObject;
    Animator* animator;
    std::vector<Transform*> nodes; // one per avatar node, the root first
};

// Local positions and rotations of every node below the root, as bytes.
std::vector<float> PoseOf(const Body& body)
{
    std::vector<float> pose;
    // Starts at 1 because the root is not part of the pose. The "Bone" child is not in nodes
    // either, so a generic curve playing on it does not disturb pose comparisons.
    for (size_t i = 1; i < body.nodes.size(); ++i)
    {
        const Vector3f& p = body.nodes[i]->GetLocalPosition();
        const Quaternionf& q = body.nodes[i]->GetLocalRotation();
        // Seven floats per node in node order, so lists of two bodies built from the same avatar
        // can be compared element by element.
        pose.insert(pose.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return pose;
}

bool SameBytes(const std::vector<float>& a, const std::vector<float>& b)
{
    // Stricter than comparing floats: a changed last bit or a zero of the other sign counts as a
    // difference. The sizes are compared first, so memcmp stays within both buffers.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Equal to within 1e-6: what an IK solve left is renormalized the next frame, and the processor's
// reciprocal square root estimate decides the last bits.
bool SamePose(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (std::abs(a[i] - b[i]) > 1e-6f)
            return false;
    }
    return true;
}

// Adds the listener class and its message handler to the Animator fixture, and builds matching
// avatars, bodies and clips.
class AnimatorHumanTest : public AnimatorTest
{
protected:
    void RegisterTestClasses() override
    {
        AnimatorTest::RegisterTestClasses();
        RegisterClassCallbacks(
            IKListener::kClassID,
            []
            {
                // The class must be known before FakeAddComponent can make a listener by its ID.
                // Naming Component as its base makes it attachable to an object.
                Object::RegisterClass(IKListener::kClassID, Deroz::Component::kClassID, "IKListener",
                                      sizeof(IKListener), &ProduceObject<IKListener>, false);
            },
            nullptr, nullptr, nullptr);
    }

    void RegisterHandlers() override
    {
        Deroz::GameObject::RegisterMessageHandler(
            IKListener::kClassID, kOnAnimatorIK,
            [](Object* const receiver, int32_t, const MessageArgument& argument)
            {
                // Recorded before the action runs, so a test sees the message even if its action
                // does nothing.
                IKListener::layers.push_back(argument.value.intValue);
                const Deroz::GameObject& gameObject = *static_cast<IKListener*>(receiver)->GetGameObjectPtr();
                const Animator* const animator =
                    static_cast<const Animator*>(gameObject.QueryComponent(Animator::kClassID));
                // Read during the callback, because the IK bit is cleared again by the time the
                // frame is over. An object without an Animator records -1.
                IKListener::busyFlags.push_back(animator != nullptr ? animator->GetBusyFlags() : -1);
                if (IKListener::action && animator != nullptr)
                    IKListener::action(*const_cast<Animator*>(animator));
            },
            kMessageArgumentInt);
    }

    void SetUp() override
    {
        AnimatorTest::SetUp();
        IKListener::layers.clear();
        IKListener::busyFlags.clear();
        IKListener::action = nullptr;
    }
    void TearDown() override
    {
        // Actions capture locals of the test body by reference. Those are gone by now, so the
        // action is dropped before the base class takes the scene down.
        IKListener::action = nullptr;
        AnimatorTest::TearDown();
    }

    // Names the avatar's nodes, and the human nodes they mirror, by the paths of the
    // hierarchy MakeBody builds ("n1", "n1/n2", ...; the root's empty path hashes to 0),
    // then makes the constant.
    static zivizad::AvatarConstant& PathNamedAvatar(HumanBuilder& human, zivizad::memory::Allocator& allocator)
    {
        std::vector<std::string> paths(human.avatarNodes.size());
        // The avatar has one node more than the human skeleton, its root, so avatar node i mirrors
        // human node i - 1.
        human.avatarIds[0] = 0;
        for (size_t i = 1; i < human.avatarNodes.size(); ++i)
        {
            // A parent's index is lower than its child's, so its path is already filled in. Node 2
            // under node 1 becomes "n1/n2", while children of the root get no leading slash.
            const int32_t parent = human.avatarNodes[i].m_ParentId;
            const std::string name = "n" + std::to_string(i);
            paths[i] = parent == 0 ? name : paths[static_cast<size_t>(parent)] + "/" + name;
            human.avatarIds[i] = NameID(paths[i].c_str());
            human.ids[i - 1] = human.avatarIds[i]; // the human node the avatar node mirrors
        }
        return human.MakeAvatarConstant(allocator);
    }

    // A "Body" whose hierarchy mirrors the avatar in its rest pose, with a child "Bone" for
    // generic curves and an Animator given the avatar.
    Body MakeBody(const HumanBuilder& human, const zivizad::AvatarConstant& avatar, AnimatorController& controller)
    {
        Body body{MakeGameObject("Body", {}), nullptr, {}};
        body.nodes.push_back(&TransformOf(*body.gameObject));
        // Nodes are made in index order, so a node's parent is already in body.nodes. The names
        // must follow the same "n" plus index scheme as PathNamedAvatar, or the hashed paths would
        // not match.
        for (size_t i = 1; i < human.avatarNodes.size(); ++i)
        {
            Deroz::GameObject& node = *MakeGameObject(("n" + std::to_string(i)).c_str(), {});
            Transform& transform = TransformOf(node);
            transform.SetParent(body.nodes[static_cast<size_t>(human.avatarNodes[i].m_ParentId)],
                                kSetParentWithoutMessages);
            const zivizad::math::float4 t = human.avatarRest[i].t;
            transform.SetLocalPosition(Vector3f(t.x, t.y, t.z));
            body.nodes.push_back(&transform);
        }
        Deroz::GameObject& bone = *MakeGameObject("Bone", {});
        // Attached after the avatar's nodes, which makes it the second child of the root;
        // BoneChild relies on that position.
        TransformOf(bone).SetParent(body.nodes[0], kSetParentWithoutMessages);
        body.animator = static_cast<Animator*>(FakeAddComponent(*body.gameObject, Animator::kClassID));
        body.animator->SetController(&controller);
        body.animator->SetAvatarConstant(&avatar);
        // Binding looks the nodes up in the hierarchy, so it comes last, after the children, the
        // controller and the avatar are in place.
        body.animator->Rebind();
        return body;
    }

    // A looping one-second clip ramping body muscles from 0 to a value each, and the x
    // position of "Bone" from 0 to 1.
    static AnimationClip& MuscleRampClip(const std::vector<std::pair<int, float>>& muscles)
    {
        StoredClip stored;
        ClipBuilder builder;
        stored.m_MuscleClip =
            new (stored.allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
        for (const auto& [muscle, value] : muscles)
        {
            const int curve = builder.AddStreamed(Linear(0.0f, value));
            // The slot table tells the evaluation which curve drives which muscle. Muscles without
            // an entry here have no curve in the clip.
            stored.m_MuscleClip->m_IndexArray[static_cast<size_t>(zivizad::kFirstMuscleSlot + muscle)] = curve;
            GenericBinding binding;
            binding.attribute = NameID(zivizad::GetMuscleName(muscle));
            binding.classID = Animator::kClassID;
            binding.customType = kMotionCustomType;
            // One binding per muscle, in the order of the curves. The position binding added
            // further down stands for three curves, so it has to follow them.
            stored.m_ClipBindingConstant.genericBindings.push_back(binding);
        }
        // A position needs x, y and z as three consecutive curves; y and z are flat at 0. With an
        // empty muscle list these are the clip's only curves.
        for (int axis = 0; axis < 3; ++axis)
            builder.AddStreamed(Linear(0.0f, axis == 0 ? 1.0f : 0.0f));
        GenericBinding bone;
        bone.path = NameID("Bone");
        bone.attribute = kTransformPositionAttribute;
        bone.classID = 4;
        stored.m_ClipBindingConstant.genericBindings.push_back(bone);
        stored.m_MuscleClip->m_Clip.Set(builder.Build(stored.allocator));
        // Looping lets tests step past one second and land on a known phase: 1.5 seconds in gives
        // the pose of 0.5.
        stored.m_MuscleClip->m_LoopTime = true;
        stored.m_MuscleClipSize = 100;
        AnimationClip* const clip = Create<AnimationClip>(AnimationClip::kClassID);
        ReadStoredClip<BinaryReadTransfer>(*clip, stored.Write());
        return *clip;
    }

    // Child 0 is "n1", the avatar's single node under the root, and child 1 is "Bone".
    static Transform* BoneChild(const Body& body) { return body.nodes[0]->GetChild(1); }

    zivizad::memory::ZivizadAllocator allocator{MemoryLabel::Animation};
};

// Chest front-back, left upper leg front-back, left lower leg and left forearm stretch.
const std::vector<std::pair<int, float>> kMuscles = {{21, 0.8f}, {39, -0.6f}, {18, 0.5f}, {3, 0.4f}};

// The clip plays in the first state and the still one after "Jump". Muscle and generic curves run
// side by side, so the test checks both the retargeted nodes and "Bone".
TEST_F(AnimatorHumanTest, AHumanoidAvatarWritesTheBonesOfAMuscleClipThroughTheHumanSteps)
{
    HumanBuilder human;
    const zivizad::AvatarConstant& avatar = PathNamedAvatar(human, allocator);
    AnimationClip& clip = MuscleRampClip(kMuscles);
    AnimationClip& still = MuscleRampClip({});
    Body body = MakeBody(human, avatar, HeroController({&clip, &still}));
    ASSERT_TRUE(body.animator->IsBound());
    ASSERT_TRUE(body.animator->IsHuman());
    const std::vector<float> rest = PoseOf(body);

    Frame(*body.animator, 0.0);
    const std::vector<float> start = PoseOf(body);
    Frame(*body.animator, 0.5);
    const std::vector<float> middle = PoseOf(body);
    EXPECT_FALSE(SameBytes(rest, start)) << "the retargeted pose replaces the scene's";
    EXPECT_FALSE(SameBytes(start, middle)) << "the muscles moved the bones";
    EXPECT_NEAR(BoneChild(body)->GetLocalPosition().x, 0.5f, 1e-5f) << "the generic curve still plays";

    // The same time gives the same bones: nothing accumulates from frame to frame.
    Frame(*body.animator, 1.0);
    // The clock is now at 1.5 seconds, one full loop after the middle pose. Equal bytes mean that
    // the pose is computed afresh and not added to what the bones held.
    EXPECT_TRUE(SameBytes(PoseOf(body), middle));

    // A pose is a function of the muscles: a clip at rest writes the rest pose of the clip
    // at its start.
    body.animator->SetTrigger(NameID("Jump"));
    Frame(*body.animator, 0.25);
    // The still clip has no muscle curves, and the first clip starts with its muscles at 0, so
    // both must give identical bytes. A blend still under way would show the first clip's muscles.
    EXPECT_TRUE(SameBytes(PoseOf(body), start));
}

// No frame runs between a change and its check. The avatar root has to be updated by the transform
// change itself, not by the next evaluation.
TEST_F(AnimatorHumanTest, TheAvatarRootFollowsTheChangedPartsOfTheTransform)
{
    HumanBuilder human;
    const zivizad::AvatarConstant& avatar = PathNamedAvatar(human, allocator);
    AnimationClip& clip = MuscleRampClip(kMuscles);
    Body body = MakeBody(human, avatar, HeroController({&clip, &clip}));
    Transform& root = TransformOf(*body.gameObject);
    root.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    body.animator->Rebind();
    ASSERT_TRUE(body.animator->IsHuman());
    // Taken after Rebind and kept as a reference, so the later checks read the live value.
    const zivizad::math::xform& avatarX = body.animator->GetAvatarMemory()->m_AvatarX;
    EXPECT_EQ(avatarX.s.x, 2.0f) << "bound with the lossy scale";

    root.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(avatarX.t.x, 1.0f);
    EXPECT_EQ(avatarX.t.z, 3.0f);
    EXPECT_EQ(avatarX.q.w, 1.0f);
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.5f);
    root.SetRotation(turn);
    // A turn of 0.5 radians about y gives a quaternion with y = sin(0.25), about 0.247.
    EXPECT_NEAR(avatarX.q.y, turn.y, 1e-6f);
    EXPECT_EQ(avatarX.t.x, 1.0f) << "a turn alone leaves the position";
    root.SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    EXPECT_NEAR(avatarX.s.y, 3.0f, 1e-5f);
}

// Evaluates the same 24 bodies once without workers and once with four, and demands identical
// bytes: the result may not depend on how the work is split or in what order it finishes.
TEST_F(AnimatorHumanTest, ZeroAndFourWorkersWriteTheSameBoneBytes)
{
    HumanBuilder human;
    const zivizad::AvatarConstant& avatar = PathNamedAvatar(human, allocator);
    AnimationClip& clip = MuscleRampClip(kMuscles);
    AnimatorController& controller = HeroController({&clip, &clip});
    const auto run = [&](const int workers)
    {
        if (workers > 0)
            InitializeJobSystem(workers);
        std::vector<Body> bodies;
        for (int i = 0; i < 24; ++i)
            bodies.push_back(MakeBody(human, avatar, controller));
        DirectorManager& manager = GetDirectorManager();
        for (int frame = 0; frame < 5; ++frame)
        {
            // Seven different steps, from 0.05 to 0.23 seconds, keep neighbours at different
            // times, so a pose written to the wrong body would show. After 5 frames the fastest
            // are at 1.15 seconds, past the loop.
            for (size_t i = 0; i < bodies.size(); ++i)
                bodies[i].animator->GetGraphState()->Advance(0.05 + 0.03 * static_cast<double>(i % 7));
            manager.RunStage(kDirectorPreLateUpdate);
            manager.RunStage(kDirectorPreLateUpdateEnd);
        }
        std::vector<float> poses;
        for (const Body& body : bodies)
        {
            EXPECT_TRUE(body.animator->IsHuman());
            const std::vector<float> pose = PoseOf(body);
            poses.insert(poses.end(), pose.begin(), pose.end());
            // The Animators leave before the next run, which would otherwise evaluate them along
            // with its own.
            DestroyObjectNow(body.animator);
        }
        // Runs the stage once more after the Animators are gone and while the job system is still
        // up; cleanup has to come after it.
        manager.RunStage(kDirectorPreLateUpdate);
        if (workers > 0)
            CleanupJobSystem();
        return poses;
    };
    const std::vector<float> serial = run(0);
    const std::vector<float> parallel = run(4);
    EXPECT_TRUE(SameBytes(serial, parallel));
}

// One message per frame is expected, with layer 0 as its argument, and the busy flag must be set
// during the callback and clear afterwards.
TEST_F(AnimatorHumanTest, OnAnimatorIKIsSentPerIKLayerInsideTheIKCallbacks)
{
    HumanBuilder human;
    const zivizad::AvatarConstant& avatar = PathNamedAvatar(human, allocator);
    AnimationClip& clip = MuscleRampClip(kMuscles);
    AnimatorController& controller = HeroController({&clip, &clip});
    Body body = MakeBody(human, avatar, controller);
    FakeAddComponent(*body.gameObject, IKListener::kClassID);
    Frame(*body.animator, 0.0);
    Frame(*body.animator, 0.1);
    EXPECT_EQ(IKListener::layers, (std::vector<int32_t>{0, 0}));
    ASSERT_EQ(IKListener::busyFlags.size(), 2u);
    EXPECT_EQ(IKListener::busyFlags[0] & Animator::kBusyIK, Animator::kBusyIK);
    EXPECT_EQ(body.animator->GetBusyFlags() & Animator::kBusyIK, 0);

    // A generic Animator has no IK callbacks.
    IKListener::layers.clear();
    Hero hero = MakeHero(&controller);
    FakeAddComponent(*hero.gameObject, IKListener::kClassID);
    // Removes the humanoid first, so that a message arriving in the frames below could come only
    // from the generic Animator.
    DestroyObjectNow(body.animator);
    Frame(*hero.animator, 0.0);
    Frame(*hero.animator, 0.1);
    EXPECT_TRUE(IKListener::layers.empty());
}

// Goes through the script's side of IK: a hand goal, a look-at and the refused calls. The still
// clip keeps the pose constant, so a difference from the plain pose comes from IK.
TEST_F(AnimatorHumanTest, GoalsAScriptSetsInOnAnimatorIKAreSolvedThatFrameOnly)
{
    HumanBuilder human;
    const zivizad::AvatarConstant& avatar = PathNamedAvatar(human, allocator);
    AnimationClip& still = MuscleRampClip({});
    Body body = MakeBody(human, avatar, HeroController({&still, &still}));
    FakeAddComponent(*body.gameObject, IKListener::kClassID);
    Animator& animator = *body.animator;
    // boneToNode counts human nodes, while body.nodes has the root in front, hence the + 1.
    Transform& hand = *body.nodes[static_cast<size_t>(human.boneToNode[zivizad::bone::LeftHand] + 1)];
    Frame(animator, 0.0);
    const std::vector<float> plain = PoseOf(body);
    const Vector3f rest = hand.GetPosition();

    // Within reach: the hand comes forward and up toward the shoulder.
    const Vector3f target = rest + Vector3f(0.08f, 0.06f, 0.1f);
    std::vector<bool> answers;
    IKListener::action = [&](Animator& a)
    {
        answers.push_back(a.SetIKGoalPosition(2, target));
        // Goal 2 is the left hand. Position weight 1 asks for the target itself, and rotation
        // weight 0 leaves the turn to the solver.
        answers.push_back(a.SetIKGoalWeights(2, 1.0f, 0.0f));
    };
    Frame(animator, 0.1);
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    // The answers only say that the calls were accepted; the distance shows that the solve ran
    // within the same frame.
    EXPECT_LT(Magnitude(hand.GetPosition() - target), 2e-3f);
    EXPECT_FALSE(SameBytes(PoseOf(body), plain));

    // The next frame without goals writes the clip's pose again.
    IKListener::action = nullptr;
    Frame(animator, 0.1);
    // Compares within a tolerance, unlike the byte comparisons elsewhere, because the solved
    // rotations of the last frame still affect the final bits.
    EXPECT_TRUE(SamePose(PoseOf(body), plain));

    // A look-at turns the head; with any of its four weights 0 it leaves the pose alone.
    Transform& head = *body.nodes[static_cast<size_t>(human.boneToNode[zivizad::bone::Head] + 1)];
    const Quaternionf headRest = head.GetRotation();
    // Three weights at 1 and the last at 0: the weights do not stand in for each other, and a
    // single 0 switches the look-at off.
    IKListener::action = [&](Animator& a)
    { a.SetIKLookAt(head.GetPosition() + Vector3f(1.0f, 0.0f, 0.0f), 1.0f, 1.0f, 1.0f, 0.0f); };
    Frame(animator, 0.1);
    EXPECT_TRUE(SamePose(PoseOf(body), plain));
    IKListener::action = [&](Animator& a)
    { a.SetIKLookAt(head.GetPosition() + Vector3f(1.0f, 0.0f, 0.0f), 0.5f, 0.5f, 1.0f, 0.5f); };
    Frame(animator, 0.1);
    // The dot product is the cosine of half the angle between the two rotations, so below 0.9999
    // means a turn of more than about 1.6 degrees. The absolute value is needed because q and -q
    // are the same rotation.
    EXPECT_LT(std::abs(Dot(head.GetRotation(), headRest)), 0.9999f);

    // Outside the callbacks, for a goal that is none, and on a generic Animator: refused.
    ErrorLogCapture log;
    // The call comes at the right time on the right Animator, so the goal number is the only
    // ground for refusing it: valid goals end at 3.
    IKListener::action = [&](Animator& a) { answers.push_back(a.SetIKGoalWeights(4, 1.0f, 1.0f)); };
    answers.clear();
    Frame(animator, 0.1);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_TRUE(SamePose(PoseOf(body), plain));
    // Goal 0 is valid, but no callback is running, so this one is refused for its timing.
    EXPECT_FALSE(animator.SetIKGoalPosition(0, target));
    Hero hero = MakeHero(&HeroController({&still, &still}));
    EXPECT_FALSE(hero.animator->SetIKGoalRotation(1, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_EQ(log.Count("IK goal 4 is not a goal: 0 to 3 name the feet and the hands."), 1);
    EXPECT_EQ(log.Count("An IK goal position can only be set on a humanoid Animator from \"OnAnimatorIK\"."), 1);
    EXPECT_EQ(log.Count("An IK goal rotation can only be set on a humanoid Animator from \"OnAnimatorIK\"."), 1);
}

// Poses the same avatar twice: on a nested hierarchy, and on a flat one whose children are matched
// by name. The nested body is the reference for where each node should end up.
TEST_F(AnimatorHumanTest, AHumanoidWithoutAHierarchyPosesItsSkeletonThroughTheHumanSteps)
{
    HumanBuilder human;
    zivizad::AvatarConstant& avatar = PathNamedAvatar(human, allocator);
    // Node i is named "n<i>", so a flat hierarchy of such children exposes every node.
    std::vector<uint32_t> names(human.avatarNodes.size(), 0u);
    for (size_t i = 1; i < names.size(); ++i)
        names[i] = NameID(("n" + std::to_string(i)).c_str());
    avatar.m_SkeletonNameIDArray.m_Size = static_cast<uint32_t>(names.size());
    // The avatar now points into the local vector, so names must stay alive and unchanged for as
    // long as the Animators use the avatar.
    avatar.m_SkeletonNameIDArray.m_Data.Set(names.data());
    AnimatorController& controller = HeroController({&MuscleRampClip(kMuscles), &MuscleRampClip({})});
    const Body nested = MakeBody(human, avatar, controller);

    Deroz::GameObject& flat = *MakeGameObject("Flat", {});
    // Entry 0 is the flat root itself, which keeps the indices in line with nested.nodes.
    std::vector<Transform*> exposed(1, &TransformOf(flat));
    for (size_t i = 1; i < names.size(); ++i)
    {
        Transform& child = TransformOf(*MakeGameObject(("n" + std::to_string(i)).c_str(), {}));
        child.SetParent(&TransformOf(flat), kSetParentWithoutMessages);
        exposed.push_back(&child);
    }
    Animator& animator = *static_cast<Animator*>(FakeAddComponent(flat, Animator::kClassID));
    // Set before Rebind, which decides from it whether nodes are looked up as a hierarchy or as
    // exposed children.
    animator.m_HasTransformHierarchy = false;
    animator.SetController(&controller);
    animator.SetAvatarConstant(&avatar);
    animator.Rebind();
    FakeAddComponent(flat, IKListener::kClassID);
    ASSERT_TRUE(animator.IsHuman()) << "bound as a humanoid, not as a generic skeleton";

    // Each exposed child takes its node's pose relative to the root: where the same pose puts
    // the node of the nested hierarchy.
    for (const double delta : {0.0, 0.5})
    {
        nested.animator->GetGraphState()->Advance(delta);
        animator.GetGraphState()->Advance(delta);
        // One call evaluates both Animators, since both graphs were advanced first. The two
        // therefore stand at the same time when they are compared.
        RunStages(animator);
    }
    for (size_t i = 1; i < names.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The flat children hang directly under a root at the origin, so their local pose
        // corresponds to the world pose of the nested node.
        const Vector3f position = nested.nodes[i]->GetPosition();
        EXPECT_LT(Magnitude(exposed[i]->GetLocalPosition() - position), 1e-5f);
        EXPECT_GT(std::abs(Dot(exposed[i]->GetLocalRotation(), nested.nodes[i]->GetRotation())), 1.0f - 1e-5f);
    }
    EXPECT_FALSE(IKListener::layers.empty()) << "its IK layer calls \"OnAnimatorIK\"";
}

// An avatar that lacks something the human steps need must not fail outright: binding logs one
// error, and the Animator goes on with its generic curves.
TEST_F(AnimatorHumanTest, AHumanoidTheHumanStepsCannotServeIsReportedAtBindAndRunsAsGeneric)
{
    struct Case
    {
        const char* what;
        HumanOptions options;
        int32_t unmappedNode; // human node whose avatar node is taken away, or -1
        int32_t missingBone;  // human bone taken away, or -1
    };
    const Case cases[] = {
        {"a human node without avatar node", {}, 3, -1},
        {"no head", {}, -1, zivizad::bone::Head},
        {"no left lower arm", {}, -1, zivizad::bone::LeftLowerArm},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HumanBuilder human(c.options);
        if (c.missingBone >= 0)
            human.human.m_HumanBoneIndex[c.missingBone] = -1;
        zivizad::AvatarConstant& avatar = PathNamedAvatar(human, allocator);
        if (c.unmappedNode >= 0)
            avatar.m_HumanSkeletonIndexArray[static_cast<uint32_t>(c.unmappedNode)] = -1;
        AnimationClip& clip = MuscleRampClip(kMuscles);
        // Must exist before MakeBody, because the report comes from the Rebind in there. It is
        // renewed for each case, so one message means one report per bind.
        ErrorLogCapture log;
        Body body = MakeBody(human, avatar, HeroController({&clip, &clip}));
        const std::vector<float> rest = PoseOf(body);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_NE(log.Messages()[0].find("cannot be used"), std::string::npos) << log.Messages()[0];
        EXPECT_NE(log.Messages()[0].find("animated as generic"), std::string::npos);
        EXPECT_TRUE(body.animator->IsBound());
        EXPECT_FALSE(body.animator->IsHuman());

        Frame(*body.animator, 0.0);
        Frame(*body.animator, 0.5);
        // Muscle curves have nothing to act on without the human steps, so the nodes keep their
        // rest pose to the bit while "Bone" reaches 0.5.
        EXPECT_TRUE(SameBytes(PoseOf(body), rest)) << "no human step touched the skeleton";
        EXPECT_NEAR(BoneChild(body)->GetLocalPosition().x, 0.5f, 1e-5f);
        // Keeps this case's Animator from taking part in the frames of the next one.
        DestroyObjectNow(body.animator);
    }
}
} // namespace animator_human_tests
