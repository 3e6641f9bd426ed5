/*
 * Builds a small humanoid in memory for animation tests, with the skeleton, rest pose, axes, hands
 * and masses that a Human refers to. The constructor appends nodes parent first through AddNode
 * and AddBone, which fill the parallel vectors nodes, ids and rest, and then Finish points the
 * blob structures at those vectors. After that the vectors must not grow, because a reallocation
 * would leave the offset pointers aimed at freed memory. MakeAvatarConstant is an optional last
 * step that creates a constant over the finished structures and leaves its release to the
 * destructor.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Human/Axes.h"
#include "Runtime/Animation/Zivizad/Human/Hand.h"
#include "Runtime/Animation/Zivizad/Human/Human.h"
#include "Runtime/Animation/Zivizad/Human/HumanBone.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Runtime/Core/Blob/Allocator.h"

// A synthetic humanoid in a T-pose (y up, facing +z, its right on +x): a root node, the 24
// human bones with axes of every type, limits and masses, two fingers per hand, inside an
// avatar skeleton with one extra root above. Chest, neck, eyes and hands can be left out.
// It stays where it was made: its offset pointers are relative to itself.
struct HumanOptions
{
    // A bone left out keeps -1 in boneToNode, and nodes added after it move down one index: the
    // head is node 13 by default and 12 without the chest. Tests should therefore take indices
    // from Node() instead of writing them out.
    bool chest = true;
    bool neck = true;
    bool eyes = true;
    bool hands = true;
};

// A rotation by an angle in radians about a unit axis, from the maths library.
inline zivizad::math::float4 AxisAngle(const zivizad::math::float4 axis, const float radians)
{
    // A quaternion holds half the angle: a quarter turn about y gives s = sin(pi/4) = 0.7071 and
    // the result (0, 0.7071, 0, 0.7071). The w of axis is ignored.
    const float s = std::sin(radians * 0.5f);
    return zivizad::math::QuatNormalize({axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f)});
}

// Byte for byte equal transform lists.
inline bool SameXforms(const std::vector<zivizad::math::xform>& a, const std::vector<zivizad::math::xform>& b)
{
    // The size check comes first, so memcmp cannot run past the shorter list. Comparing bytes is
    // stricter than comparing floats: 0.0 and -0.0 count as different.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(zivizad::math::xform)) == 0;
}

// The options struct stands outside this one because the default member initialisers of a nested
// struct could not yet be used in the constructor's default argument.
struct HumanBuilder
{
    using Options = HumanOptions;

    explicit HumanBuilder(const Options& options = Options()) : options(options)
    {
        using namespace zivizad;
        // -1 marks a bone without a node. The array has no initialiser of its own, so this has to
        // run before any AddBone.
        for (int32_t& node : boneToNode)
        {
            node = -1;
        }
        // Finger entries that the loops below do not reach also stay at -1, which is the whole of
        // both hands when hands is false.
        for (Hand* hand : {&leftHand, &rightHand})
        {
            for (int32_t& node : hand->m_HandBoneIndex)
            {
                node = -1;
            }
        }

        AddNode(-1, {0.0f, 0.0f, 0.0f}); // the root
        // Hips and root get no axes. The offsets are relative to the parent: the hips are at
        // height 1.0, the upper leg at 0.95, the knee at 0.5, the foot at 0.05 and the toes at 0,
        // level with the root.
        const int32_t hips = AddBone(bone::Hips, 0, {0.0f, 1.0f, 0.0f});
        for (const float side : {-1.0f, 1.0f})
        {
            const bool left = side < 0.0f;
            // The knee is a little bent forward, so that the leg has a bending plane; the
            // twist axes run along the bones.
            const int32_t upper = AddBone(left ? bone::LeftUpperLeg : bone::RightUpperLeg, hips,
                                          {0.1f * side, -0.05f, 0.0f}, Along(0.0f, -0.45f, 0.02f), 1);
            const int32_t lower = AddBone(left ? bone::LeftLowerLeg : bone::RightLowerLeg, upper, {0.0f, -0.45f, 0.02f},
                                          Along(0.0f, -0.45f, -0.02f), 1);
            const int32_t foot =
                AddBone(left ? bone::LeftFoot : bone::RightFoot, lower, {0.0f, -0.45f, -0.02f}, kDown, 2, 0.1f);
            AddBone(left ? bone::LeftToes : bone::RightToes, foot, {0.0f, -0.05f, 0.12f}, kForward, 0);
        }
        const int32_t spine = AddBone(bone::Spine, hips, {0.0f, 0.1f, 0.0f}, kUp, 0);
        // The last torso bone present; the neck or head and both shoulders hang from it.
        int32_t top = spine;
        if (options.chest)
        {
            top = AddBone(bone::Chest, spine, {0.0f, 0.15f, 0.0f}, kUp, 0);
        }
        int32_t headParent = top;
        if (options.neck)
        {
            headParent = AddBone(bone::Neck, top, {0.0f, 0.25f, 0.0f}, kUp, 2);
        }
        // Without a neck the head takes over the neck's offset, 0.25 + 0.1 = 0.35, and so keeps
        // its height above the torso.
        const int32_t head = AddBone(bone::Head, headParent, {0.0f, options.neck ? 0.1f : 0.35f, 0.0f}, kUp, 2);
        if (options.eyes)
        {
            AddBone(bone::LeftEye, head, {-0.03f, 0.08f, 0.08f}, kForward, kAxesEuler);
            AddBone(bone::RightEye, head, {0.03f, 0.08f, 0.08f}, kForward, kAxesEuler);
        }
        AddBone(bone::Jaw, head, {0.0f, 0.02f, 0.05f}, kForward, kAxesEuler);
        for (const float side : {-1.0f, 1.0f})
        {
            const bool left = side < 0.0f;
            const zivizad::math::float4 out = left ? kMinusX : kPlusX;
            // Without a chest the shoulder hangs from the spine and its offset includes the
            // chest's, 0.15 + 0.2 = 0.35, so the arms stay at the same height.
            const int32_t shoulder = AddBone(left ? bone::LeftShoulder : bone::RightShoulder, top,
                                             {0.05f * side, options.chest ? 0.2f : 0.35f, 0.0f}, out, 0);
            const int32_t upper = AddBone(left ? bone::LeftUpperArm : bone::RightUpperArm, shoulder,
                                          {0.12f * side, 0.0f, 0.0f}, Along(0.28f * side, 0.0f, -0.02f), 1);
            // The elbow is a little bent backward.
            const int32_t lower = AddBone(left ? bone::LeftLowerArm : bone::RightLowerArm, upper,
                                          {0.28f * side, 0.0f, -0.02f}, Along(0.25f * side, 0.0f, 0.02f), 1);
            const int32_t hand =
                AddBone(left ? bone::LeftHand : bone::RightHand, lower, {0.25f * side, 0.0f, 0.02f}, out, 2);
            if (options.hands)
            {
                Hand& fingers = left ? leftHand : rightHand;
                for (int finger = 0; finger < 2; ++finger)
                {
                    // Each finger is a chain that starts at the hand: the node just added becomes
                    // the parent of the next phalanx.
                    int32_t parent = hand;
                    for (int phalanx = 0; phalanx < kPhalanxCount; ++phalanx)
                    {
                        // The first phalanx starts 0.08 out from the hand, and z sets the two
                        // fingers 0.04 apart. Later ones step 0.03 further out along the arm.
                        const zivizad::math::float4 offset =
                            phalanx == 0 ? zivizad::math::float4{0.08f * side, 0.0f, finger == 0 ? 0.03f : -0.01f, 0.0f}
                                         : zivizad::math::float4{0.03f * side, 0.0f, 0.0f, 0.0f};
                        parent = AddNode(parent, {offset.x, offset.y, offset.z}, out, 1);
                        fingers.m_HandBoneIndex[HandBoneIndex(finger, phalanx)] = parent;
                    }
                }
            }
        }

        // This must stay the last step, since it takes the addresses and sizes of the vectors
        // filled above.
        Finish();
    }

    HumanBuilder(const HumanBuilder&) = delete;
    HumanBuilder& operator=(const HumanBuilder&) = delete;

    ~HumanBuilder()
    {
        // The constant is still null when MakeAvatarConstant was not called. It goes back to the
        // allocator that made it, which therefore has to outlive this builder.
        if (constant != nullptr)
        {
            zivizad::DestroyAvatarConstant(constant, *constantAllocator);
        }
    }

    // The avatar constant over this human, freed with the builder.
    zivizad::AvatarConstant& MakeAvatarConstant(zivizad::memory::Allocator& allocator)
    {
        constantAllocator = &allocator;
        constant = zivizad::CreateAvatarConstant(&avatarSkeleton, &avatarPose, &avatarPose, &human, nullptr, -1,
                                                 zivizad::math::XformIdentity(), allocator);
        return *constant;
    }

    // Gives -1 for a bone that was left out, so check the options before using the result as an
    // index.
    int32_t Node(const int32_t bone) const { return boneToNode[bone]; }
    // The node must have been added with a direction. The root and hips have an axes id of -1,
    // which would turn into a huge index here.
    zivizad::Axes& AxesOf(const int32_t node)
    {
        return axes[static_cast<size_t>(nodes[static_cast<size_t>(node)].m_AxesId)];
    }
    const zivizad::Axes& AxesOf(const int32_t node) const
    {
        return axes[static_cast<size_t>(nodes[static_cast<size_t>(node)].m_AxesId)];
    }

    static constexpr zivizad::math::float4 kPlusX = {1.0f, 0.0f, 0.0f, 0.0f};
    static constexpr zivizad::math::float4 kMinusX = {-1.0f, 0.0f, 0.0f, 0.0f};
    static constexpr zivizad::math::float4 kUp = {0.0f, 1.0f, 0.0f, 0.0f};
    static constexpr zivizad::math::float4 kDown = {0.0f, -1.0f, 0.0f, 0.0f};
    static constexpr zivizad::math::float4 kForward = {0.0f, 0.0f, 1.0f, 0.0f};

    Options options;
    std::vector<zivizad::SkeletonNode> nodes;
    std::vector<uint32_t> ids;
    std::vector<zivizad::Axes> axes;
    std::vector<zivizad::math::xform> rest;
    std::vector<zivizad::SkeletonNode> avatarNodes;
    std::vector<uint32_t> avatarIds;
    std::vector<zivizad::math::xform> avatarRest;
    // Node index by human bone, in the numbering of nodes; the same bone is one higher in
    // avatarNodes.
    int32_t boneToNode[zivizad::kHumanBoneCount];
    zivizad::Hand leftHand{};
    zivizad::Hand rightHand{};
    zivizad::Skeleton skeleton{};
    zivizad::SkeletonPose pose{};
    zivizad::Skeleton avatarSkeleton{};
    zivizad::SkeletonPose avatarPose{};
    zivizad::Human human{};
    zivizad::AvatarConstant* constant = nullptr;
    zivizad::memory::Allocator* constantAllocator = nullptr;

private:
    struct Offset
    {
        float x, y, z;
    };

    int32_t AddNode(const int32_t parent, const Offset offset)
    {
        nodes.push_back({parent, -1});
        // Identifiers follow the node index: node 0 gets 1000, node 1 gets 1001. The size is read
        // before the push, so it equals the index of the new node.
        ids.push_back(1000u + static_cast<uint32_t>(ids.size()));
        zivizad::math::xform x = zivizad::math::XformIdentity();
        x.t = {offset.x, offset.y, offset.z, 0.0f};
        // The rest transform has a translation and no rotation, so bone directions show up in the
        // offsets and axes alone.
        rest.push_back(x);
        return static_cast<int32_t>(nodes.size() - 1);
    }

    // A node with muscles whose twist axis (x of its frame) runs along direction.
    int32_t AddNode(const int32_t parent, const Offset offset, const zivizad::math::float4 direction,
                    const int32_t type, const float length = 0.0f)
    {
        const int32_t node = AddNode(parent, offset);
        const float degree = 0.017453292f;
        zivizad::Axes record{};
        const zivizad::math::float4 frame = BoneFrame(direction);
        record.m_PreQ = frame;
        record.m_PostQ = frame;
        // The sign of y alternates with the node index, so both signs occur among the bones: node
        // 2 gets -1 and node 3 gets 1. Leaving out a bone shifts the indices and flips the signs
        // of the nodes after it.
        record.m_Sgn = {1.0f, (node % 2 == 0) ? -1.0f : 1.0f, 1.0f, 1.0f};
        // Limits are in radians. The y and z ranges are lopsided, -50 to 40 and -80 to 90 degrees,
        // so swapping minimum and maximum gives a different range.
        record.m_LimitMin = {-60.0f * degree, -50.0f * degree, -80.0f * degree, 0.0f};
        record.m_LimitMax = {60.0f * degree, 40.0f * degree, 90.0f * degree, 0.0f};
        record.m_Length = length;
        record.m_Type = type;
        // The id is the position the record is about to take, so it has to be read before the
        // push. The plain AddNode above has just appended this node, which makes it nodes.back().
        nodes.back().m_AxesId = static_cast<int32_t>(axes.size());
        axes.push_back(record);
        return node;
    }

    int32_t AddBone(const int32_t bone, const int32_t parent, const Offset offset)
    {
        const int32_t node = AddNode(parent, offset);
        boneToNode[bone] = node;
        return node;
    }

    int32_t AddBone(const int32_t bone, const int32_t parent, const Offset offset,
                    const zivizad::math::float4 direction, const int32_t type, const float length = 0.0f)
    {
        const int32_t node = AddNode(parent, offset, direction, type, length);
        boneToNode[bone] = node;
        return node;
    }

    static zivizad::math::float4 Along(const float x, const float y, const float z)
    {
        // Scales to unit length, as BoneFrame expects; the vector must not be zero. For (0, -0.45,
        // 0.02) the length is about 0.4504 and the result about (0, -0.999, 0.044).
        const float length = std::sqrt(x * x + y * y + z * z);
        return {x / length, y / length, z / length, 0.0f};
    }

    static zivizad::math::float4 BoneFrame(const zivizad::math::float4 direction)
    {
        const zivizad::math::float4 x = {1.0f, 0.0f, 0.0f, 0.0f};
        // Opposite to x the cross product and w below both go to zero, which leaves no rotation to
        // normalise. Left shoulders, hands and fingers take this branch; the left arm bones, with
        // x near -0.997, do not.
        if (direction.x < -0.9999f)
        {
            return {0.0f, 1.0f, 0.0f, 0.0f}; // half a turn about y
        }
        // The shortest turn from +x to direction, made of the cross product and 1 + cosine. For
        // straight down this is (0, 0, -1, 1), normalised to (0, 0, -0.707, 0.707), a quarter turn
        // about z.
        const zivizad::math::float4 axis = zivizad::math::Cross(x, direction);
        return zivizad::math::QuatNormalize({axis.x, axis.y, axis.z, zivizad::math::Dot3(x, direction) + 1.0f});
    }

    void Finish()
    {
        using namespace zivizad;
        skeleton.m_Node.m_Size = static_cast<uint32_t>(nodes.size());
        skeleton.m_Node.m_Data.Set(nodes.data());
        skeleton.m_ID.Set(ids.data());
        skeleton.m_AxesArray.m_Size = static_cast<uint32_t>(axes.size());
        skeleton.m_AxesArray.m_Data.Set(axes.data());
        pose.m_X.m_Size = static_cast<uint32_t>(rest.size());
        pose.m_X.m_Data.Set(rest.data());

        // The extra root takes index 0, with the id 999 just below the human ids. The human nodes
        // follow in their order, so human node i is avatar node i + 1.
        avatarNodes.push_back({-1, -1});
        avatarIds.push_back(999u);
        avatarRest.push_back(math::XformIdentity());
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            // The shift by one also fits the human root: its parent -1 becomes 0, the extra root.
            avatarNodes.push_back({nodes[i].m_ParentId + 1, -1});
            avatarIds.push_back(ids[i]);
            avatarRest.push_back(rest[i]);
        }
        // Moves the whole human inside the avatar, so the hips are at (0, 1, 0) in the human
        // skeleton and at (0, 1, 0.5) in the avatar's. Mixing up the two skeletons then changes
        // positions.
        avatarRest[0].t = {0.0f, 0.0f, 0.5f, 0.0f};
        avatarSkeleton.m_Node.m_Size = static_cast<uint32_t>(avatarNodes.size());
        avatarSkeleton.m_Node.m_Data.Set(avatarNodes.data());
        avatarSkeleton.m_ID.Set(avatarIds.data());
        avatarPose.m_X.m_Size = static_cast<uint32_t>(avatarRest.size());
        avatarPose.m_X.m_Data.Set(avatarRest.data());

        human.m_RootX = math::XformIdentity();
        human.m_Skeleton.Set(&skeleton);
        human.m_SkeletonPose.Set(&pose);
        human.m_LeftHand.Set(&leftHand);
        human.m_RightHand.Set(&rightHand);
        // Indexed by bone like boneToNode. The masses are not redistributed when a bone is left
        // out: its entry stays although its node index is -1.
        const float masses[kHumanBoneCount] = {0.145f, 0.12f,  0.12f,  0.05f,  0.05f,  0.01f,  0.01f,  0.1f,
                                               0.12f,  0.01f,  0.06f,  0.01f,  0.01f,  0.025f, 0.025f, 0.015f,
                                               0.015f, 0.005f, 0.005f, 0.002f, 0.002f, 0.0f,   0.0f,   0.0f};
        for (int b = 0; b < kHumanBoneCount; ++b)
        {
            human.m_HumanBoneIndex[b] = boneToNode[b];
            human.m_HumanBoneMass[b] = masses[b];
            human.m_ColliderIndex[b] = -1;
        }
        human.m_Scale = 1.0f;
        human.m_ArmTwist = 0.5f;
        human.m_ForeArmTwist = 0.5f;
        human.m_UpperLegTwist = 0.5f;
        human.m_LegTwist = 0.5f;
        human.m_ArmStretch = 0.05f;
        human.m_LegStretch = 0.05f;
        human.m_FeetSpacing = 0.0f;
        human.m_HasLeftHand = options.hands;
        human.m_HasRightHand = options.hands;
        human.m_HasTDoF = false;
    }
};
