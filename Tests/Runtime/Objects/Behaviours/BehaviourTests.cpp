/*
 * Checks in what order, and from which moment on, an update pass calls enabled behaviours, and how
 * the enabled flag is laid out in binary data. The tests create behaviours through MakeBehaviour,
 * let onUpdate handlers switch, destroy or nest in the middle of a pass, and compare the journal
 * lines that RunPass returns. The journal is static and shared, so RunPass empties it first.
 * Handlers stay set from pass to pass until a test resets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/SceneObjectFixture.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{

using Deroz::GameObject;

class BehaviourTests : public SceneObjectTest
{
protected:
    // A behaviour named after its game object, registered under key once the game object is active.
    static ScriptBehaviour& MakeBehaviour(const char* name, const int32_t key, const bool active = true)
    {
        // Made inactive, so that the key is already set when Activate registers the behaviour; its
        // place in the pass depends on that key.
        GameObject* gameObject = MakeGameObject(name, {}, false);
        ScriptBehaviour* behaviour = Create<ScriptBehaviour>(ScriptBehaviour::kClassID);
        behaviour->key = key;
        gameObject->AddComponentInternal(behaviour);
        if (active)
            gameObject->Activate();
        return *behaviour;
    }

    static std::vector<std::string> RunPass()
    {
        SceneJournal::entries.clear();
        GetBehaviourManager().Update();
        return SceneJournal::Matching("update");
    }
};

TEST_F(BehaviourTests, KeysRunAscendingAndEqualKeysInOrderOfAddition)
{
    EXPECT_TRUE(RunPass().empty()) << "a pass without entries does nothing";

    // Added as 5, 0, -1, 0, so the expected list is neither the order of addition nor its reverse;
    // keys compare as signed numbers, which puts -1 in front of 0.
    MakeBehaviour("Five", 5);
    MakeBehaviour("ZeroA", 0);
    MakeBehaviour("MinusOne", -1);
    MakeBehaviour("ZeroB", 0);
    const std::vector<std::string> expected = {
        "MinusOne/MonoBehaviour update -1",
        "ZeroA/MonoBehaviour update 0",
        "ZeroB/MonoBehaviour update 0",
        "Five/MonoBehaviour update 5",
    };
    EXPECT_EQ(RunPass(), expected);
    EXPECT_EQ(RunPass(), expected) << "the order holds from pass to pass";
}

TEST_F(BehaviourTests, DisablingDuringAPassStopsCallsAtOnce)
{
    ScriptBehaviour& first = MakeBehaviour("First", 0);
    ScriptBehaviour& second = MakeBehaviour("Second", 0);
    ScriptBehaviour& third = MakeBehaviour("Third", 0);
    // First runs ahead of Second, so Second loses its entry before its turn, while Third drops its
    // own entry in the middle of its call.
    first.onUpdate = [&second](Behaviour&) { second.SetEnabled(false); };
    third.onUpdate = [](Behaviour& self) { self.SetEnabled(false); };

    EXPECT_EQ(RunPass(), (std::vector<std::string>{"First/MonoBehaviour update 0", "Third/MonoBehaviour update 0"}));
    EXPECT_FALSE(second.IsAddedToManager());
    EXPECT_FALSE(third.IsAddedToManager());
    EXPECT_EQ(RunPass(), (std::vector<std::string>{"First/MonoBehaviour update 0"}));
}

TEST_F(BehaviourTests, EnabledOrReEnabledDuringAPassRunsFromTheNextPass)
{
    ScriptBehaviour& first = MakeBehaviour("First", 0);
    ScriptBehaviour& second = MakeBehaviour("Second", 0);
    ScriptBehaviour& late = MakeBehaviour("Late", 5);
    late.SetEnabled(false);
    // Switched off and on again before its turn, and a behaviour of a later key switched on.
    first.onUpdate = [&second, &late](Behaviour&)
    {
        // Off and on again gives Second a new entry, and a new entry waits for the next pass
        // although the old one was still to be called in this one.
        second.SetEnabled(false);
        second.SetEnabled(true);
        late.SetEnabled(true);
        late.onUpdate = nullptr;
    };

    EXPECT_EQ(RunPass(), (std::vector<std::string>{"First/MonoBehaviour update 0"}));
    // With the handler left in place, Second would be switched off and on again and miss this pass
    // too.
    first.onUpdate = nullptr;
    EXPECT_EQ(RunPass(), (std::vector<std::string>{"First/MonoBehaviour update 0", "Second/MonoBehaviour update 0",
                                                   "Late/MonoBehaviour update 5"}));
}

TEST_F(BehaviourTests, RegistrationFollowsEnabledAndActiveInHierarchy)
{
    ScriptBehaviour& sleeping = MakeBehaviour("Sleeping", 0, false);
    // While the game object is inactive this changes the flag without registering anything; the
    // flag left at true is what lets Activate register the behaviour below.
    sleeping.SetEnabled(false);
    sleeping.SetEnabled(true);
    EXPECT_FALSE(sleeping.IsAddedToManager()) << "its game object is inactive";
    EXPECT_TRUE(RunPass().empty());

    sleeping.GetGameObject().Activate();
    EXPECT_TRUE(sleeping.IsAddedToManager());
    sleeping.SetEnabled(true);
    EXPECT_EQ(RunPass(), (std::vector<std::string>{"Sleeping/MonoBehaviour update 0"}))
        << "enabling an enabled behaviour adds nothing";

    // Deactivation takes the entry away but leaves the enabled flag as it was.
    sleeping.GetGameObject().Deactivate(Deroz::kDeactivateNormal);
    EXPECT_FALSE(sleeping.IsAddedToManager());
    EXPECT_TRUE(sleeping.GetEnabled());
    EXPECT_TRUE(RunPass().empty());
}

TEST_F(BehaviourTests, BehaviourDestroyedDuringAPassIsNotCalled)
{
    ScriptBehaviour& first = MakeBehaviour("First", 0);
    ScriptBehaviour& second = MakeBehaviour("Second", 0);
    MakeBehaviour("Third", 0);
    // The ID is kept because the reference dangles once First's handler has destroyed the object.
    const int32_t secondID = second.GetInstanceID();
    first.onUpdate = [secondID](Behaviour&) { DestroyObjectNow(Object::IDToPointer(secondID)); };

    EXPECT_EQ(RunPass(), (std::vector<std::string>{"First/MonoBehaviour update 0", "Third/MonoBehaviour update 0"}));
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
}

TEST_F(BehaviourTests, APassRunFromACallRunsEveryEntryAndTheOuterPassGoesOnPastTheRemovedOnes)
{
    ScriptBehaviour& first = MakeBehaviour("First", 0);
    ScriptBehaviour& second = MakeBehaviour("Second", 0);
    MakeBehaviour("Third", 0);
    // Ends the recursion: the inner pass calls First again, which then returns at once. It stays
    // true, so later passes do not nest.
    bool nested = false;
    first.onUpdate = [&nested](Behaviour&)
    {
        if (nested)
            return;
        nested = true;
        GetBehaviourManager().Update();
    };
    second.onUpdate = [](Behaviour& self) { self.SetEnabled(false); };

    // The journal line comes before the handler runs: First of the outer pass, then First, Second
    // and Third of the inner one. Second has removed itself by then, so the outer pass goes on
    // with Third.
    EXPECT_EQ(RunPass(), (std::vector<std::string>{"First/MonoBehaviour update 0", "First/MonoBehaviour update 0",
                                                   "Second/MonoBehaviour update 0", "Third/MonoBehaviour update 0",
                                                   "Third/MonoBehaviour update 0"}));
    EXPECT_EQ(RunPass(), (std::vector<std::string>{"First/MonoBehaviour update 0", "Third/MonoBehaviour update 0"}));
    second.onUpdate = nullptr;
    second.SetEnabled(true);
    EXPECT_EQ(RunPass(), (std::vector<std::string>{"First/MonoBehaviour update 0", "Third/MonoBehaviour update 0",
                                                   "Second/MonoBehaviour update 0"}))
        << "a behaviour enabled again joins at the end of its key";
}

TEST_F(BehaviourTests, EnabledFlagIsOneByteAlignedAfterTheComponentPart)
{
    ScriptBehaviour& behaviour = MakeBehaviour("Hero", 0);
    behaviour.SetEnabled(false);
    const int32_t gameObjectID = behaviour.GetGameObject().GetInstanceID();

    // Bytes 0 to 11 hold the game object reference, its instance ID in the first four, byte 12 the
    // flag, and 13 to 15 the padding up to 16.
    std::vector<uint8_t> golden(16, 0);
    std::memcpy(golden.data(), &gameObjectID, sizeof(gameObjectID));
    EXPECT_EQ(WriteBinary(behaviour), golden);
    // Data for cloning leaves out the reference, so the flag with its padding makes up the four
    // bytes.
    EXPECT_EQ(WriteBinary(behaviour, kTransferOptionCloneObject), (std::vector<uint8_t>{0, 0, 0, 0}));

    golden[12] = 1;
    ScriptBehaviour* loaded = Create<ScriptBehaviour>(ScriptBehaviour::kClassID);
    loaded->SetEnabled(false);
    EXPECT_EQ(ReadBinary<BinaryReadTransfer>(golden, *loaded), 16u);
    EXPECT_TRUE(loaded->GetEnabled());
    EXPECT_EQ(loaded->GetGameObjectPtr(), &behaviour.GetGameObject());

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, kTransferOptionsNone, loaded, sizeof(ScriptBehaviour));
    loaded->TransferTypeTreeBuild(build);
    const std::string dump = DumpTypeTree(tree);
    EXPECT_NE(dump.find("  PPtr<GameObject> m_GameObject 12 1 0 1 0x10041\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  UInt8 m_Enabled 1 4 0 1 0x4101\n"), std::string::npos) << dump;
}

} // namespace
