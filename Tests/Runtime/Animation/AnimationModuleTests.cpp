#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/AnimatorPoseSource.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Mono/MonoBehaviourAnimationBinding.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Tests/Runtime/Animation/Support/SkeletonBuilder.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// An animator stand-in: a synthetic three-node skeleton and a pose of global matrices.
class PoseSourceComponent : public Deroz::Component, public IAnimatorPoseSource
{
public:
    static constexpr int32_t kClassID = 322; // unused by the scene test classes

    explicit PoseSourceComponent(const MemoryLabel label) : Deroz::Component(label) {}
    int GetClassIDVirtual() const override { return kClassID; }

    bool HasTransformHierarchy() const override { return keepsTransforms; }
    const zivizad::AvatarConstant* GetAvatarConstantForSkinning() override { return avatar; }
    const char* GetAvatarName() const override { return avatar != nullptr ? "Hero" : nullptr; }
    int32_t GetAvatarInstanceID() const override { return 0; }
    const Matrix4x4f* BuildSkinningPose(int32_t& nodeCount) override
    {
        nodeCount = static_cast<int32_t>(pose.size());
        return pose.empty() ? nullptr : pose.data();
    }
    void FreeSkinningPose(const Matrix4x4f*) override { ++freed; }
    JobFence* GetPoseFence() override { return &fence; }

    bool keepsTransforms = false;
    zivizad::AvatarConstant* avatar = nullptr;
    std::vector<Matrix4x4f> pose;
    int freed = 0;
    JobFence fence{};
};

// A behaviour whose enabled flag the script binding drives.
class SwitchableBehaviour : public Behaviour
{
public:
    static constexpr int32_t kClassID = 323; // unused by the scene test classes

    explicit SwitchableBehaviour(const MemoryLabel label) : Behaviour(label) {}
    int GetClassIDVirtual() const override { return kClassID; }

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// A component with a float of each bindable form, one hidden from animation (meta bit 23),
// and a bool stored as a flagged byte.
class TunedComponent : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 325; // unused by the scene test classes

    explicit TunedComponent(const MemoryLabel label) : Deroz::Component(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    float m_Gain = 0.0f;
    float m_Hidden = 0.0f;
    uint8_t m_Loud = 0;
    uint8_t m_Count = 0;
};

class NullBinding final : public IAnimationBinding
{
public:
    float ReadFloat(const CurveTarget&) const override { return 0.0f; }
    void WriteFloat(const CurveTarget&, float) const override {}
    void WriteObjectReference(const CurveTarget&, int32_t) const override {}
    int32_t ReadObjectReference(const CurveTarget&) const override { return 0; }
    bool ParseAttribute(const char*, bool, GenericBinding&) const override { return false; }
    int32_t Bind(Object&, const GenericBinding&, void**) const override { return kAnimationNotBound; }
};

} // namespace

template <class TransferFunction>
void TunedComponent::Transfer(TransferFunction& transfer)
{
    Deroz::Component::Transfer(transfer);
    transfer.Transfer(m_Gain, "m_Gain");
    transfer.Transfer(m_Hidden, "m_Hidden", 0x800000);
    transfer.Transfer(m_Loud, "m_Loud", 0x100);
    transfer.Transfer(m_Count, "m_Count");
}

IMPLEMENT_OBJECT_TRANSFERS(TunedComponent, "TunedComponent", 1)

namespace
{
Matrix4x4f Translation(const float x, const float y, const float z, const float scale = 1.0f)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = m.Get(1, 1) = m.Get(2, 2) = scale;
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    m.Get(2, 3) = z;
    return m;
}

class AnimationModuleTest : public SceneObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(
            PoseSourceComponent::kClassID,
            []
            {
                Object::RegisterClass(PoseSourceComponent::kClassID, Deroz::Component::kClassID, "PoseSource",
                                      sizeof(PoseSourceComponent), &ProduceObject<PoseSourceComponent>, false);
                Object::RegisterClass(SwitchableBehaviour::kClassID, Behaviour::kClassID, "Switchable",
                                      sizeof(SwitchableBehaviour), &ProduceObject<SwitchableBehaviour>, false);
                Object::RegisterClass(TunedComponent::kClassID, Deroz::Component::kClassID, "Tuned",
                                      sizeof(TunedComponent), &ProduceObject<TunedComponent>, false);
            },
            nullptr, nullptr, nullptr);
    }

    void SetUp() override
    {
        SceneObjectTest::SetUp();
        CreateAnimationModule();
        source = static_cast<PoseSourceComponent*>(MakeGameObject("Animator", {PoseSourceComponent::kClassID})
                                                       ->QueryComponentExactClass(PoseSourceComponent::kClassID));
        source->avatar = zivizad::CreateAvatarConstant(&skeleton.skeleton, nullptr, nullptr, nullptr, nullptr, -1,
                                                       zivizad::math::XformIdentity(), heap);
        source->avatar->m_SkeletonNameIDArray.m_Size = static_cast<uint32_t>(names.size());
        source->avatar->m_SkeletonNameIDArray.m_Data.Set(names.data());
    }

    void TearDown() override
    {
        source->avatar->m_SkeletonNameIDArray.m_Data.Set(nullptr);
        zivizad::DestroyAvatarConstant(source->avatar, heap);
        DestroyAnimationModule();
        SceneObjectTest::TearDown();
    }

    SkinPoseJobData Job(const std::vector<uint16_t>& bones, Matrix4x4f* const output, const bool direct,
                        const uint16_t root = 0)
    {
        m_Bones = bones;
        SkinPoseJobData data{};
        data.animator = source;
        data.boneIndices = m_Bones.data();
        data.rootIndex = root;
        data.boneCount = static_cast<int32_t>(bones.size());
        data.direct = direct ? 1 : 0;
        data.output = output;
        return data;
    }

    SkeletonBuilder skeleton{{-1, 0, 1}};
    std::vector<uint32_t> names = {11, 22, 33};
    zivizad::memory::ZivizadAllocator heap{MemoryLabel::Animation};
    PoseSourceComponent* source = nullptr;

private:
    std::vector<uint16_t> m_Bones;
};

uint32_t Hash(const char* const text)
{
    return CRC32Finalize(CRC32Update(CRC32Init(), text, std::strlen(text)));
}

int Count(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        count += entry.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}
} // namespace

TEST_F(AnimationModuleTest, TheModuleLivesBetweenItsCallbacks)
{
    IAnimation* const module = GetIAnimation();
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetDirectorManagerPtr(), nullptr);
    EXPECT_EQ(module->GetSkinPoseFunction(), &SkinningPoseJob);
    EXPECT_EQ(module->GetPoseFence(source), &source->fence);

    NullBinding binding;
    module->RegisterAnimationBinding(24, 114, &binding);
    module->RegisterAnimationBinding(30, 114, &binding); // no slot: recorded, binds nothing
    EXPECT_EQ(GetAnimationBindingRegistry()->GetCustomBinding(24), &binding);
    EXPECT_EQ(GetAnimationBindingRegistry()->GetCustomBinding(30), nullptr);
    EXPECT_EQ(GetAnimationBindingRegistry()->GetRegistrations().size(), 2u);

    DestroyAnimationModule();
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(GetAnimationBindingRegistry(), nullptr);
    EXPECT_EQ(GetDirectorManagerPtr(), nullptr);
    CreateAnimationModule();
}

TEST_F(AnimationModuleTest, BonesMapByNameHashAndAMismatchLogsOnce)
{
    IAnimation& module = *GetIAnimation();
    const uint32_t hashes[3] = {33, 11, 22};
    uint16_t indices[3] = {};
    EXPECT_TRUE(module.MapBoneHashes(source, hashes, 3, indices));
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 3), (std::vector<uint16_t>{2, 0, 1}));

    LogCapture log;
    const uint32_t wrong[3] = {22, 99, 11};
    EXPECT_FALSE(module.MapBoneHashes(source, wrong, 3, indices));
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(Count(log, "The input bones do not match the skeleton of the Avatar(Hero)."), 1);
    EXPECT_EQ(log.Entries().size(), 1u);

    source->keepsTransforms = true;
    EXPECT_FALSE(module.MapBoneHashes(source, hashes, 3, indices));
}

TEST_F(AnimationModuleTest, SkinMatricesAreRelativeToTheRootsRigidInverse)
{
    source->pose = {Translation(1, 2, 3, 2.0f), Translation(5, 2, 3), Translation(0, 0, 0, 0.0f)};
    Matrix4x4f out[2];

    // A root scaled by 2 inverts without its scale.
    SkinPoseJobData data = Job({1, 0}, out, false);
    SkinningPoseJob(&data);
    EXPECT_FLOAT_EQ(out[0].Get(0, 3), 4.0f);
    EXPECT_FLOAT_EQ(out[0].Get(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(out[1].Get(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(out[1].Get(0, 3), 0.0f);
    EXPECT_FLOAT_EQ(out[1].Get(3, 3), 1.0f);

    // A root without scale gives a translation-only inverse.
    source->pose[2].Get(0, 3) = 7.0f;
    data = Job({1}, out, false, 2);
    SkinningPoseJob(&data);
    EXPECT_FLOAT_EQ(out[0].Get(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(out[0].Get(0, 3), -2.0f);

    // A direct call takes the global matrices as they are.
    data = Job({0}, out, true);
    SkinningPoseJob(&data);
    EXPECT_FLOAT_EQ(out[0].Get(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(out[0].Get(2, 3), 3.0f);
    EXPECT_EQ(source->freed, 3);

    // No pose: identities and one message.
    source->pose.clear();
    out[0] = Translation(9, 9, 9);
    LogCapture log;
    data = Job({0}, out, false);
    SkinningPoseJob(&data);
    EXPECT_EQ(Count(log, "no animated pose. thread failure."), 1);
    EXPECT_FLOAT_EQ(out[0].Get(0, 3), 0.0f);
    EXPECT_FLOAT_EQ(out[0].Get(1, 1), 1.0f);
}

TEST_F(AnimationModuleTest, TheScriptEnabledBindingRegistersWithTheModuleAndSwitchesAtItsThreshold)
{
    InitializeMonoBehaviourAnimationBinding();
    IAnimationBinding* const binding = GetAnimationBindingRegistry()->GetCustomBinding(24);
    ASSERT_NE(binding, nullptr);
    GenericBinding generic;
    EXPECT_TRUE(binding->ParseAttribute("m_Enabled", false, generic));
    EXPECT_FALSE(binding->ParseAttribute("m_Enabled", true, generic));
    EXPECT_FALSE(binding->ParseAttribute("m_Name", false, generic));

    Behaviour& behaviour = *static_cast<Behaviour*>(MakeGameObject("Script", {SwitchableBehaviour::kClassID})
                                                        ->QueryComponentExactClass(SwitchableBehaviour::kClassID));
    void* data = nullptr;
    EXPECT_EQ(binding->Bind(behaviour, generic, &data), kAnimationBoundBool);
    const CurveTarget target{nullptr, 24, binding, &behaviour};
    struct Case
    {
        float value;
        bool enabled;
    };
    for (const Case c : {Case{0.0005f, false}, Case{0.002f, true}, Case{-0.0005f, false}, Case{-0.002f, true}})
    {
        binding->WriteFloat(target, c.value);
        EXPECT_EQ(behaviour.GetEnabled(), c.enabled) << c.value;
        EXPECT_EQ(binding->ReadFloat(target), c.enabled ? 1.0f : 0.0f);
    }
    CleanupMonoBehaviourAnimationBinding();

    // Without the module nothing registers.
    DestroyAnimationModule();
    InitializeMonoBehaviourAnimationBinding();
    CleanupMonoBehaviourAnimationBinding();
    CreateAnimationModule();
    EXPECT_EQ(GetAnimationBindingRegistry()->GetCustomBinding(24), nullptr);
}

TEST_F(AnimationModuleTest, FloatCurvesBindToFieldsAndToAChildsActiveFlag)
{
    AnimationBindingRegistry& registry = *GetAnimationBindingRegistry();
    Deroz::GameObject& root = *MakeGameObject("Root", {SwitchableBehaviour::kClassID});
    Deroz::GameObject& child = *MakeGameObject("Child", {});
    TransformOf(child).SetParent(&TransformOf(root), kSetParentWithoutMessages);

    GenericBinding active;
    active.classID = 1;
    active.attribute = Hash("m_IsActive");
    CurveTarget target{};
    EXPECT_EQ(BindFloatCurve(registry, active, TransformOf(root), target), -1) << "the root's own flag";
    EXPECT_EQ(target.kind, 0);
    active.path = Hash("Child");
    ASSERT_EQ(BindFloatCurve(registry, active, TransformOf(child), target), kAnimationBoundBool);
    EXPECT_EQ(target.kind, kCurveTargetActiveFlag);
    WriteCurveTargetFloat(target, 0.0005f);
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(ReadCurveTargetFloat(target), 0.0f);

    // A behaviour's enabled byte, bound through the base class's ID.
    GenericBinding enabled;
    enabled.classID = Behaviour::kClassID;
    enabled.attribute = Hash("m_Enabled");
    CurveTarget flag{};
    ASSERT_EQ(BindFloatCurve(registry, enabled, TransformOf(root), flag), kAnimationBoundBool);
    EXPECT_EQ(flag.kind, kCurveTargetBool);
    EXPECT_TRUE(WriteCurveTargetFloat(flag, 0.0005f));
    EXPECT_EQ(ReadCurveTargetFloat(flag), 0.0f);
    EXPECT_TRUE(WriteCurveTargetFloat(flag, -0.002f));
    EXPECT_FALSE(WriteCurveTargetFloat(flag, -0.5f)) << "the same stored value again";
    EXPECT_EQ(ReadCurveTargetFloat(flag), 1.0f);

    // A float member of a transform's position; an unknown attribute does not bind.
    GenericBinding position;
    position.classID = Transform::kClassID;
    position.attribute = Hash("m_LocalPosition.y");
    CurveTarget y{};
    ASSERT_EQ(BindFloatCurve(registry, position, TransformOf(root), y), kAnimationBoundFloat);
    EXPECT_TRUE(WriteCurveTargetFloat(y, 2.5f));
    EXPECT_FALSE(WriteCurveTargetFloat(y, 2.5f));
    EXPECT_EQ(ReadCurveTargetFloat(y), 2.5f);
    EXPECT_EQ(TransformOf(root).GetLocalPosition().y, 2.5f);
    position.attribute = Hash("m_Nothing");
    EXPECT_EQ(BindFloatCurve(registry, position, TransformOf(root), y), -1);
    EXPECT_EQ(y.kind, 0);
}

TEST_F(AnimationModuleTest, AFieldFlaggedNotBindableNeverBindsAndFlaggedBytesBindAsBools)
{
    AnimationBindingRegistry& registry = *GetAnimationBindingRegistry();
    Deroz::GameObject& gameObject = *MakeGameObject("Tuned", {TunedComponent::kClassID});
    TunedComponent& tuned = *static_cast<TunedComponent*>(gameObject.QueryComponent(TunedComponent::kClassID));
    struct Case
    {
        const char* attribute;
        int32_t result;
    };
    for (const Case c : {Case{"m_Gain", kAnimationBoundFloat}, Case{"m_Hidden", kAnimationNotBound},
                         Case{"m_Loud", kAnimationBoundBool}, Case{"m_Count", kAnimationNotBound}})
    {
        GenericBinding binding;
        binding.classID = TunedComponent::kClassID;
        binding.attribute = Hash(c.attribute);
        CurveTarget target{};
        EXPECT_EQ(BindFloatCurve(registry, binding, TransformOf(gameObject), target), c.result) << c.attribute;
        if (c.result == kAnimationNotBound)
            EXPECT_EQ(target.kind, 0) << c.attribute;
        else
            EXPECT_TRUE(WriteCurveTargetFloat(target, 1.0f)) << c.attribute;
    }
    EXPECT_EQ(tuned.m_Gain, 1.0f);
    EXPECT_EQ(tuned.m_Loud, 1);
    EXPECT_EQ(tuned.m_Hidden, 0.0f);

    // Class IDs past the tables and custom types past the slots bind nothing.
    EXPECT_EQ(registry.GetClassTable(tuned, 330), nullptr);
    GenericBinding far;
    far.classID = TunedComponent::kClassID;
    far.attribute = Hash("m_Gain");
    far.customType = 30;
    CurveTarget none{};
    EXPECT_EQ(BindFloatCurve(registry, far, TransformOf(gameObject), none), kAnimationNotBound);
    EXPECT_EQ(none.kind, 0);
}
