// The managed NetworkPlayer, NetworkViewID and NetworkMessageInfo values over
// the engine's network calls and a session's network manager.

#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Network/NetworkPlayer.h"
#include "Managed/Engine/Network/NetworkView.h"
#include "Managed/Engine/Network/NetworkViewID.h"
#include "Managed/Engine/Platform/PlatformServiceTexts.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Support/LogCapture.h"

namespace
{
using DerozEngine::NetworkMessageInfo;
using DerozEngine::NetworkPlayer;
using ManagedViewID = DerozEngine::NetworkViewID;

// This peer is player 2 on port 25000; peer 5 is at 10.0.0.5:26000; this
// peer owns every view id above 100.
class ValueNetworkManager final : public NetworkManager
{
public:
    int32_t GetPlayerID() const override { return 2; }
    int32_t GetLocalPort() const override { return 25000; }
    int32_t GetPort(const int32_t player) const override { return player == 5 ? 26000 : -1; }
    EngineString GetIPAddress(const int32_t player) const override { return player == 5 ? "10.0.0.5" : ""; }
    EngineString GetGUID(const int32_t player) const override
    {
        return EngineString(("peer-" + std::to_string(player)).c_str());
    }
    EngineString GetLocalGUID() const override { return "self"; }
    int32_t GetViewIDOwner(const ::NetworkViewID& viewID) const override { return viewID.id > 100 ? 2 : 5; }
};

std::string Utf8(const System::String* text)
{
    if (text == nullptr)
        return "(null)";
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

template <class T>
System::Object* Boxed(T value)
{
    return ManagedValueBox(ManagedClassOf<T>(), &value);
}

class NetworkValueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterAllInternalCalls();
    }
    void SetUp() override { SetNetworkManager(&m_Manager); }
    void TearDown() override { SetNetworkManager(nullptr); }

    ValueNetworkManager m_Manager;
};

TEST_F(NetworkValueTest, PlayersCompareHashAndPrintByIndexAndAskTheManagerForTheRest)
{
    const NetworkPlayer unassigned = NetworkPlayer::get_unassigned();
    EXPECT_EQ(Utf8(unassigned.ToString()), "-1");
    EXPECT_TRUE(NetworkPlayer::op_Equality(unassigned, NetworkPlayer{-1}));
    EXPECT_TRUE(unassigned.Equals(Boxed(NetworkPlayer{-1})));
    EXPECT_FALSE(NetworkPlayer::op_Inequality(unassigned, NetworkPlayer{-1}));
    EXPECT_EQ(NetworkPlayer{7}.GetHashCode(), 7);
    // Another value type holding the same number is not a player.
    EXPECT_FALSE(NetworkPlayer{0}.Equals(Boxed(ManagedViewID{0, 0, 0})));
    EXPECT_FALSE(NetworkPlayer{0}.Equals(Boxed(int32_t{0})));
    EXPECT_FALSE(NetworkPlayer{0}.Equals(nullptr));
    // The boxed player answers with its own members.
    EXPECT_EQ(Utf8(Boxed(NetworkPlayer{12})->ToString()), "12");

    // The local peer answers from its own values, another from its record.
    const NetworkPlayer self{2};
    const NetworkPlayer peer{5};
    EXPECT_EQ(self.get_port(), 25000);
    EXPECT_EQ(Utf8(self.get_guid()), "self");
    EXPECT_EQ(peer.get_port(), 26000);
    EXPECT_EQ(Utf8(peer.get_ipAddress()), "10.0.0.5");
    EXPECT_EQ(Utf8(peer.get_guid()), "peer-5");
}

TEST_F(NetworkValueTest, AnAddressConstructorLogsAnErrorAndYieldsPlayerZero)
{
    LogCapture log;
    NetworkPlayer player{9};
    player.Construct(System::String::NewUtf8("10.0.0.9"), 25001);
    EXPECT_EQ(player.index, 0);
    EXPECT_NE(log.Text().find(DerozEngine::kNetworkPlayerCtorText), std::string::npos) << log.Text();
}

TEST_F(NetworkValueTest, ViewIdsCompareThroughTheManagerAndHashTheirFields)
{
    const ManagedViewID scene{3, 40, 1};
    const ManagedViewID allocated{3, 40, 0};
    EXPECT_FALSE(ManagedViewID::op_Equality(scene, allocated));
    EXPECT_TRUE(ManagedViewID::op_Inequality(scene, allocated));
    EXPECT_FALSE(scene.Equals(Boxed(allocated)));
    EXPECT_TRUE(scene.Equals(Boxed(ManagedViewID{3, 40, 1})));
    EXPECT_NE(scene.GetHashCode(), allocated.GetHashCode());
    // Different ids whose fields XOR alike share a hash.
    EXPECT_EQ((ManagedViewID{1, 2, 0}.GetHashCode()), (ManagedViewID{2, 1, 0}.GetHashCode()));
    EXPECT_FALSE(ManagedViewID::op_Equality(ManagedViewID{1, 2, 0}, ManagedViewID{2, 1, 0}));
    // A boxed player with the same number is not a view id.
    EXPECT_FALSE((ManagedViewID{0, 0, 0}.Equals(Boxed(NetworkPlayer{0}))));

    const ManagedViewID unassigned = ManagedViewID::get_unassigned();
    EXPECT_EQ(Utf8(unassigned.ToString()), "AllocatedID: 0");
    EXPECT_EQ(Utf8(Boxed(scene)->ToString()), "SceneID: 40 Level Prefix: 3");
    EXPECT_TRUE((ManagedViewID{0, 101, 0}.get_isMine()));
    EXPECT_FALSE((ManagedViewID{0, 99, 0}.get_isMine()));
    EXPECT_EQ((ManagedViewID{0, 99, 0}.get_owner().index), 5);
}

TEST_F(NetworkValueTest, AMessageWithoutAViewIdLogsAndHasNoView)
{
    NetworkMessageInfo info{2.5, NetworkPlayer{5}, ManagedViewID{0, 0, 0}};
    EXPECT_EQ(info.get_timestamp(), 2.5);
    EXPECT_EQ(info.get_sender().index, 5);
    LogCapture log;
    EXPECT_EQ(info.get_networkView(), nullptr);
    EXPECT_NE(log.Text().find(DerozEngine::kNoNetworkViewIdText), std::string::npos) << log.Text();

    // With an id the manager does not know: its lookup, no view.
    info.m_ViewID = ManagedViewID{0, 8, 0};
    LogCapture lookup;
    EXPECT_EQ(info.get_networkView(), nullptr);
    EXPECT_EQ(lookup.Text().find(DerozEngine::kNoNetworkViewIdText), std::string::npos);
}
} // namespace
