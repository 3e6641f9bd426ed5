/*
 * Checks the search for the transform that a skeleton hangs from, on hierarchies small enough to
 * count the matches by hand. Node builds the scene side and SkeletonBuilder the skeleton side,
 * from parent indices and path hashes; the two meet as CRC values. The last argument of
 * FindAvatarRoot picks the measure: true compares whole paths down through the descendants, false
 * compares the names of direct children.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Tests/Runtime/Animation/Support/SkeletonBuilder.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"

namespace
{
uint32_t Crc(const char* const text)
{
    return CRC32Finalize(CRC32Update(CRC32Init(), text, std::strlen(text)));
}

class AvatarRootSearchTest : public SceneObjectTest
{
protected:
    static Transform& Node(const char* const name, Transform* const parent = nullptr)
    {
        Transform& transform = TransformOf(*MakeGameObject(name, {}));
        if (parent != nullptr)
        {
            transform.SetParent(parent, kSetParentWithoutMessages);
        }
        return transform;
    }
};
} // namespace

TEST_F(AvatarRootSearchTest, PathHashesAreTheCrcOfSlashJoinedNames)
{
    // The state stays unfinalized so that a child can extend it; finalizing is for comparison. The
    // first name gets no slash, the second does.
    const uint32_t hips = AppendPathHash(kEmptyPathState, "Hips");
    EXPECT_EQ(CRC32Finalize(hips), Crc("Hips"));
    EXPECT_EQ(CRC32Finalize(AppendPathHash(hips, "Spine")), Crc("Hips/Spine"));
}

TEST_F(AvatarRootSearchTest, TheTransformWhoseDescendantsMatchBestIsTheRoot)
{
    Transform& root = Node("Root");
    Transform& armature = Node("Armature", &root);
    Transform& hips = Node("Hips", &armature);
    Node("Spine", &hips);
    SkeletonBuilder skeleton{{-1, 0, 1}, {Crc(""), Crc("Hips"), Crc("Hips/Spine")}};
    const std::vector<uint32_t> names = {Crc("Root"), Crc("Hips"), Crc("Spine")};

    // Armature itself stands for node 0, whose path is empty, so the matches are Hips and
    // Hips/Spine: 2.
    EXPECT_EQ(CountSkeletonPathMatches(armature, skeleton.skeleton, 0, kEmptyPathState), 2);
    EXPECT_EQ(FindAvatarRoot(skeleton.skeleton, names.data(), root, true), &armature);

    // Nothing matches: no root.
    SkeletonBuilder stranger{{-1, 0}, {Crc(""), Crc("Tail")}};
    const std::vector<uint32_t> strangerNames = {Crc("Nose"), Crc("Tail")};
    EXPECT_EQ(FindAvatarRoot(stranger.skeleton, strangerNames.data(), root, true), nullptr);
    EXPECT_EQ(FindAvatarRoot(stranger.skeleton, strangerNames.data(), root, false), nullptr);
}

TEST_F(AvatarRootSearchTest, NameMatchesCountDirectChildrenAndTheFirstTieWins)
{
    Transform& root = Node("Root");
    Transform& first = Node("A", &root);
    Transform& second = Node("B", &root);
    Node("Hips", &first);
    Transform& hips = Node("Hips", &second);
    Node("Spine", &hips);
    SkeletonBuilder skeleton{{-1, 0, 1}, {Crc(""), Crc("Hips"), Crc("Hips/Spine")}};
    const std::vector<uint32_t> names = {Crc("Root"), Crc("Hips"), Crc("Spine")};

    // Spine is a grandchild of B and does not count, so A and B tie at 1.
    EXPECT_EQ(CountSkeletonNameMatches(second, skeleton.skeleton, names.data()), 1);
    EXPECT_EQ(FindAvatarRoot(skeleton.skeleton, names.data(), root, false), &first);
    // By paths the second one reaches Spine as well.
    EXPECT_EQ(FindAvatarRoot(skeleton.skeleton, names.data(), root, true), &second);
}
