/*
 * Checks how messages get their IDs and how they find a handler in the class hierarchy.
 * Definitions are registered first, CreateMessageHandler then numbers them, handlers are
 * registered against those numbers, and InitializeMessageHandlers finally spreads them to derived
 * classes and builds the support table. Handlers registered after that last step are rejected. The
 * handlers here write what they receive into one shared list, which the tests compare with the
 * expected deliveries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Support/LogCapture.h"

namespace
{

// One expected pair of name and ID. An ID of -1 marks a definition that is never given a number.
struct GoldenID
{
    const char* name;
    int32_t messageID;
};

// Registration order, with the IDs that byte-wise name order gives.
const GoldenID kGoldenIDs[] = {
    {"OnTriggerEnter", 62},
    {"OnTriggerExit", 64},
    {"OnTriggerStay", 66},
    {"OnCollisionEnter", 17},
    {"OnCollisionExit", 19},
    {"OnCollisionStay", 21},
    {"OnCollisionEnter2D", 18},
    {"OnCollisionExit2D", 20},
    {"OnCollisionStay2D", 22},
    {"OnTriggerEnter2D", 63},
    {"OnTriggerExit2D", 65},
    {"OnTriggerStay2D", 67},
    {"OnJointBreak2D", 44},
    {"OnJointBreak", 43},
    {"OnTransformChanged", 59},
    {"OnBeforeTransformParentChanged", 9},
    {"OnTransformParentChanged", 61},
    {"OnTransformChildrenChanged", 60},
    {"OnParticleCollision", 49},
    {"OnDidModifyMeshValidity", 35},
    {"OnDidModifyMeshDelete", 34},
    {"OnDidModifyMeshBounds", 33},
    {"OnDidModifyMesh", 32},
    {"OnLayersChanged", 45},
    {"OnDestroyedComponent", -1},
    {"OnDidAddComponent", 25},
    {"OnDidRemoveComponent", 37},
    {"OnBecameVisible", 8},
    {"OnBecameInvisible", 7},
    {"OnWillRenderObject", 69},
    {"OnPreCull", 53},
    {"OnPostRender", 52},
    {"OnPreRender", 54},
    {"OnControllerColliderHit", 24},
    {"OnAnimatorMove", 2},
    {"OnAnimatorMoveBuiltin", 3},
    {"OnAnimatorIK", 1},
    {"ForceRecreateCollider", 0},
    {"OnServerInitialized", 57},
    {"OnPlayerConnected", 50},
    {"OnConnectedToServer", 23},
    {"OnPlayerDisconnected", 51},
    {"OnDisconnectedFromServer", 40},
    {"OnFailedToConnect", 41},
    {"OnFailedToConnectToMasterServer", 42},
    {"OnDisconnectedFromMasterServer", 39},
    {"OnMasterServerEvent", 47},
    {"OnLevelWasLoaded", 46},
    {"OnApplicationPause", 5},
    {"OnApplicationFocus", 4},
    {"OnApplicationQuit", 6},
    {"OnTerrainChanged", 58},
    {"OnDidModifyAnimatorController", 28},
    {"OnDidModifyMotion", 36},
    {"OnDidDeleteMotion", 27},
    {"OnDidVelocityChange", 38},
    {"OnDidModifyAvatar", 30},
    {"OnRectTransformRemoved", 56},
    {"OnDidModifyAudioMixer", 29},
    {"OnChangeAudioMixerFloat", 14},
    {"OnChangeAudioMixerMute", 15},
    {"OnChangeAudioMixerSolo", 16},
    {"OnChangeAudioMixerBypassGroupEffects", 12},
    {"OnChangeAudioMixerBypassSingleEffect", 13},
    {"OnRectTransformDimensionsChange", 55},
    {"OnMovieEvent", 48},
    {"OnCanvasGroupChanged", 10},
    {"OnCanvasHierarchyChanged", 11},
    {"OnDidDeleteBillboard", 26},
    {"OnDidModifyBillboardBounds", 31},
    {"OnUpdateCollider2D", 68},
};

// Deliveries in the order they arrive, shared by the handler functions below and cleared in SetUp.
std::vector<std::string> gDelivered;

// Each Tag yields a separate function, so a test can tell which registration won, either from the
// logged text or by comparing function pointers.
template <int Tag>
void Handler(Object* receiver, const int32_t messageID, const MessageArgument& argument)
{
    gDelivered.push_back("handler" + std::to_string(Tag) + " class " + std::to_string(receiver->GetClassID()) +
                         " message " + std::to_string(messageID) + " value " + std::to_string(argument.value.intValue));
}

void ScriptFallback(Object*, const int32_t messageID, const MessageArgument&)
{
    gDelivered.push_back("fallback message " + std::to_string(messageID));
}

// Agrees to a single message, and only if the argument it is handed is completely empty. A true
// answer from WillHandleMessage therefore also shows that the predicate was asked with a blank
// argument.
bool ScriptPredicate(Object*, const int32_t messageID, const MessageArgument& argument)
{
    return messageID == kOnApplicationQuit.messageID && argument.type == 0 && argument.value.raw == 0 &&
           argument.scriptObject == nullptr;
}

class MessageHandlerTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        gDelivered.clear();
        // The definitions must be listed before the handler is created, because creating it is
        // what assigns their IDs.
        RegisterBuiltinMessageDefinitions(nullptr);
        CreateMessageHandler();
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the handler goes first, then the definitions it was built from.
        CleanupMessageHandler();
        ReleaseMessageDefinitionList(nullptr);
        ObjectModelTest::TearDown();
    }

    // Collider2D (53) handles the transform and component messages, BoxCollider2D (61)
    // overrides one of them, MonoBehaviour (114) takes script messages through its fallback.
    static void RegisterColliderAndScriptHandlers()
    {
        // The tag names the level of the registration: 1 for Collider2D, 2 for BoxCollider2D and 3
        // for Behaviour (8). OnDidAddComponent is registered with type 2 on one class and type 0
        // on another, and both are accepted.
        RegisterMessageHandler(53, kOnTransformChanged, &Handler<1>, kMessageArgumentInt);
        RegisterMessageHandler(53, kOnLayersChanged, &Handler<1>, 0);
        RegisterMessageHandler(53, kOnDidAddComponent, &Handler<1>, 2);
        RegisterMessageHandler(61, kOnTransformChanged, &Handler<2>, kMessageArgumentInt);
        RegisterMessageHandler(8, kOnDidAddComponent, &Handler<3>, 0);
        RegisterAllMessagesHandler(114, &ScriptFallback, &ScriptPredicate);
    }
};

TEST_F(MessageHandlerTests, MessageIDsFollowByteWiseNameOrder)
{
    const MessageHandler& handler = *GetMessageHandler();
    // The table has 71 names, but OnDestroyedComponent gets no number, which leaves IDs 0 to 69.
    ASSERT_EQ(handler.GetMessageCount(), 70);
    for (int i = 0; i < kBuiltinMessageCount; ++i)
    {
        // Both arrays are in registration order, so index i names the same message in each, while
        // the ID follows the sorted names. A shorter name sorts before a longer one that starts
        // with it: OnCollisionEnter is 17 and OnCollisionEnter2D is 18.
        EXPECT_STREQ(kBuiltinMessages[i]->name, kGoldenIDs[i].name);
        EXPECT_EQ(kBuiltinMessages[i]->messageID, kGoldenIDs[i].messageID) << kGoldenIDs[i].name;
        if (kGoldenIDs[i].messageID >= 0)
        {
            EXPECT_STREQ(handler.GetMessageName(kGoldenIDs[i].messageID), kGoldenIDs[i].name);
            EXPECT_EQ(handler.GetMessageDefinition(kGoldenIDs[i].messageID).messageID, kGoldenIDs[i].messageID);
        }
    }
    EXPECT_EQ(handler.GetMessageID("OnDestroyedComponent"), -1);
    EXPECT_EQ(handler.GetMessageArgumentType(kOnTransformChanged.messageID), kMessageArgumentInt);
}

TEST_F(MessageHandlerTests, ConflictingDuplicateDefinitionsAreReportedAndTheFirstWins)
{
    static const char otherNetworkPlayer[] = "NetworkPlayer";
    // These definitions are listed after the built-in ones, so for a shared name the built-in
    // definition comes first and its settings are kept.
    MessageDefinition otherParameter = {"OnTransformChanged", nullptr, -1, kMessageArgumentFloat, 0};
    MessageDefinition otherScriptClass = {"OnServerInitialized", otherNetworkPlayer, -1, kMessageArgumentInt,
                                          kSendToScripts};
    MessageDefinition otherOptions = {"OnLevelWasLoaded", nullptr, -1, kMessageArgumentInt, 0};
    MessageDefinition agreeing = {"OnLayersChanged", nullptr, -1, 0, 0};
    // Capital A sorts before every built-in name, so this takes ID 0 and moves the others up by
    // one.
    MessageDefinition brandNew = {"AAAFirst", nullptr, -1, 0, 0};
    for (MessageDefinition* definition : {&otherParameter, &otherScriptClass, &otherOptions, &agreeing, &brandNew})
        GetRegisteredMessageDefinitions()->push_back(definition);

    LogCapture capture;
    // Builds the handler a second time, now from the longer list, and numbers the definitions
    // afresh. The list holds pointers, so the new IDs are written into the local definitions above
    // and can be read from them below.
    CreateMessageHandler();

    const std::string text = capture.Text();
    EXPECT_NE(text.find("There are conflicting definitions of the message: OnTransformChanged. The parameter of one "
                        "message has to be the same across all definitions of that message."),
              std::string::npos);
    EXPECT_NE(text.find("There are conflicting definitions of the message: OnServerInitialized."), std::string::npos);
    EXPECT_NE(text.find("There are conflicting options of the message: OnLevelWasLoaded"), std::string::npos);
    EXPECT_EQ(text.find("OnLayersChanged"), std::string::npos);

    const MessageHandler& handler = *GetMessageHandler();
    // 70 built-in messages plus the one new name; the four duplicates share the ID of the
    // definition they repeat and add nothing to the count.
    EXPECT_EQ(handler.GetMessageCount(), 71);
    EXPECT_EQ(brandNew.messageID, 0);
    // A conflict is only reported. Both definitions still end up with the same ID, and the int
    // argument type of the first one stays in force over the float.
    EXPECT_EQ(kOnTransformChanged.messageID, otherParameter.messageID);
    EXPECT_EQ(handler.GetMessageArgumentType(kOnTransformChanged.messageID), kMessageArgumentInt);
    EXPECT_EQ(handler.GetMessageDefinition(agreeing.messageID).options, 0);
}

TEST_F(MessageHandlerTests, DerivedClassesInheritHandlersAndTheirOwnTakePrecedence)
{
    RegisterColliderAndScriptHandlers();
    InitializeMessageHandlers();
    const MessageHandler& handler = *GetMessageHandler();

    MessageArgument mask{};
    mask.type = kMessageArgumentInt;
    mask.value.intValue = 5;
    // Only 61 has a registration of its own; 58 and 68 fall back on the one made for their base
    // class 53.
    for (const int32_t classID : {58, 61, 68})
    {
        Object* collider = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
        ASSERT_TRUE(handler.HasSupport(classID, kOnTransformChanged.messageID));
        handler.Call(classID, collider, kOnTransformChanged.messageID, mask);
    }
    const std::string id = std::to_string(kOnTransformChanged.messageID);
    EXPECT_EQ(gDelivered, (std::vector<std::string>{"handler1 class 58 message " + id + " value 5",
                                                    "handler2 class 61 message " + id + " value 5",
                                                    "handler1 class 68 message " + id + " value 5"}));

    // Collider2D's own registration is nearer than Behaviour's for OnDidAddComponent.
    EXPECT_EQ(handler.GetClassHandlers(61)->GetHandler(kOnDidAddComponent.messageID), &Handler<1>);
    // The script class has a fallback for all messages, yet the handler inherited from Behaviour
    // is the one found for this message.
    EXPECT_EQ(handler.GetClassHandlers(114)->GetHandler(kOnDidAddComponent.messageID), &Handler<3>);
    // Handlers pass down to derived classes and not up, so classes 2 and 0 gain nothing from the
    // registration on class 8.
    EXPECT_FALSE(handler.HasSupport(2, kOnDidAddComponent.messageID));
    EXPECT_FALSE(handler.HasSupport(0, kOnDidAddComponent.messageID));
}

TEST_F(MessageHandlerTests, SupportMatrixMatchesTheHandlersOfEveryRegisteredClass)
{
    RegisterColliderAndScriptHandlers();
    InitializeMessageHandlers();
    const MessageHandler& handler = *GetMessageHandler();
    // Class IDs index the support table directly, so a count of 225 makes 224 the last ID it
    // covers.
    ASSERT_EQ(handler.GetClassCount(), 225);

    dynamic_array<int32_t> classes(MemoryLabel::TempAlloc);
    Object::FindAllDerivedClasses(Object::kClassID, classes, false);
    for (const int32_t classID : classes)
    {
        const bool collider = Object::IsDerivedFrom(classID, 53);
        const bool behaviour = Object::IsDerivedFrom(classID, 8);
        const bool script = Object::IsDerivedFrom(classID, 114);
        for (int32_t messageID = 0; messageID < handler.GetMessageCount(); ++messageID)
        {
            const MessageDefinition definition = handler.GetMessageDefinition(messageID);
            // Works out the expected support from the hierarchy alone. The fallback counts for
            // each message marked kSendToScripts, whatever its predicate would answer, because the
            // predicate plays no part in HasSupport.
            bool expected = (definition.options & kSendToScripts) != 0 && script;
            if (messageID == kOnTransformChanged.messageID || messageID == kOnLayersChanged.messageID)
                expected |= collider;
            // Checking for Behaviour is enough here, since Collider2D derives from it and its own
            // registration adds no further classes.
            if (messageID == kOnDidAddComponent.messageID)
                expected |= behaviour;
            EXPECT_EQ(handler.HasSupport(classID, messageID), expected) << classID << " " << definition.name;
        }
    }
}

// A message reaches some class while any class's support bit is set, however often the
// bits are switched (a module silencing its own notifications switches them twice over).
TEST_F(MessageHandlerTests, AMessageReachesSomeClassWhileAnySupportBitIsSet)
{
    RegisterColliderAndScriptHandlers();
    InitializeMessageHandlers();
    MessageHandler& handler = *GetMessageHandler();
    std::vector<int32_t> takers;
    for (int32_t messageID = 0; messageID < handler.GetMessageCount(); ++messageID)
    {
        bool any = false;
        for (int32_t classID = 0; classID < handler.GetClassCount(); ++classID)
            any = any || handler.HasSupport(classID, messageID);
        EXPECT_EQ(handler.AnyClassSupports(messageID), any) << handler.GetMessageName(messageID);
    }
    // IDs just outside the range, -1 and the message count itself, answer false.
    EXPECT_FALSE(handler.AnyClassSupports(-1));
    EXPECT_FALSE(handler.AnyClassSupports(handler.GetMessageCount()));

    const int32_t message = kOnTransformChanged.messageID;
    // Gathers the classes whose bit is set at the start, so the rounds below switch off exactly
    // those.
    for (int32_t classID = 0; classID < handler.GetClassCount(); ++classID)
    {
        if (handler.HasSupport(classID, message))
            takers.push_back(classID);
    }
    ASSERT_GE(takers.size(), 2u) << "the colliders";
    // The second round switches off bits that are already off. If each call simply lowered a
    // count, two rounds would push it below zero and a later switch-on would not bring it back
    // above.
    for (int round = 0; round < 2; ++round)
    {
        for (const int32_t classID : takers)
            handler.SetMessageEnabled(classID, message, false);
    }
    EXPECT_FALSE(handler.AnyClassSupports(message));
    handler.SetMessageEnabled(takers.back(), message, true);
    // A repeated switch-on must not count twice either, otherwise the single switch-off that
    // follows would leave the message looking supported.
    handler.SetMessageEnabled(takers.back(), message, true);
    EXPECT_TRUE(handler.AnyClassSupports(message));
    handler.SetMessageEnabled(takers.back(), message, false);
    EXPECT_FALSE(handler.AnyClassSupports(message)) << "switched on twice, off once";
    // Uses a different class from the one just switched off, so the answer cannot hang on one
    // particular bit.
    handler.SetMessageEnabled(takers.front(), message, true);
    EXPECT_TRUE(handler.AnyClassSupports(message));
}

TEST_F(MessageHandlerTests, ScriptFallbackAsksItsPredicateOnlyForScriptMessages)
{
    RegisterColliderAndScriptHandlers();
    InitializeMessageHandlers();
    const MessageHandler& handler = *GetMessageHandler();
    Object* script = Object::CreateByClassID(114, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);

    EXPECT_TRUE(handler.WillHandleMessage(script, 114, kOnApplicationQuit.messageID));
    // This is a script message too, so the predicate is asked, and it turns down everything except
    // OnApplicationQuit.
    EXPECT_FALSE(handler.WillHandleMessage(script, 114, kOnApplicationPause.messageID));
    EXPECT_FALSE(handler.WillHandleMessage(script, 114, kOnTransformChanged.messageID));
    // The predicate would say no to this message, but the handler inherited from Behaviour answers
    // for it instead.
    EXPECT_TRUE(handler.WillHandleMessage(script, 114, kOnDidAddComponent.messageID));
    EXPECT_FALSE(handler.HasSupport(114, kOnTransformChanged.messageID));

    // Call does not consult the predicate: the fallback receives OnApplicationPause although
    // WillHandleMessage has just said no. Callers who care must ask first.
    handler.Call(114, script, kOnApplicationPause.messageID, MessageArgument{});
    EXPECT_EQ(gDelivered,
              (std::vector<std::string>{"fallback message " + std::to_string(kOnApplicationPause.messageID)}));
}

TEST_F(MessageHandlerTests, HandlerWithAWrongArgumentTypeIsReportedAndGetsNoSupport)
{
    // The capture starts before the registrations and stays open through initialization, so the
    // report is caught whichever step writes it.
    LogCapture capture;
    // The message is declared with argument type 2, so an int handler does not fit. The handler is
    // dropped and only this message loses support; the valid registration on the same class still
    // works.
    RegisterMessageHandler(61, kOnDidRemoveComponent, &Handler<1>, kMessageArgumentInt);
    RegisterMessageHandler(61, kOnDidAddComponent, &Handler<1>, 0);
    InitializeMessageHandlers();

    const MessageHandler& handler = *GetMessageHandler();
    EXPECT_FALSE(handler.HasSupport(61, kOnDidRemoveComponent.messageID));
    EXPECT_TRUE(handler.HasSupport(61, kOnDidAddComponent.messageID));
    // The report gives the handler's type first and the message's type second.
    EXPECT_NE(capture.Text().find("The message: OnDidRemoveComponent in the class with classID: 61 uses a parameter "
                                  "type that is different from the message's parameter type: 100000 != 2."),
              std::string::npos);
}

TEST_F(MessageHandlerTests, RegistrationsWithoutAnIDOutOfRangeOrTooLateHaveNoEffect)
{
    LogCapture capture;
    // This definition still has ID -1, so there is no slot in the handler table to put it in.
    RegisterMessageHandler(61, kOnDestroyedComponent, &Handler<1>, 0);
    // kClassIDCount is one past the last valid class ID, which makes it the smallest value that
    // has to be refused. It appears as 327 in the log text below.
    RegisterMessageHandler(kClassIDCount, kOnLayersChanged, &Handler<1>, 0);
    InitializeMessageHandlers();
    // The same registration would be valid before InitializeMessageHandlers. Afterwards it is only
    // logged, so the support check that follows still answers false.
    RegisterMessageHandler(61, kOnLayersChanged, &Handler<1>, 0);

    EXPECT_FALSE(GetMessageHandler()->HasSupport(61, kOnLayersChanged.messageID));
    const std::string text = capture.Text();
    EXPECT_NE(text.find("OnDestroyedComponent has no message ID"), std::string::npos);
    EXPECT_NE(text.find("ClassID: 327 is out of range"), std::string::npos);
    EXPECT_NE(text.find("can only be registered between CreateMessageHandler and InitializeMessageHandlers"),
              std::string::npos);
}

TEST_F(MessageHandlerTests, MaxComponentClassIDIsTheHighestComponentClass)
{
    // Depends on the set of registered classes, so adding a component class with a higher ID
    // changes this number.
    EXPECT_EQ(GetMaxComponentClassID(), 224);
}

} // namespace
