/*
 * Takes the object model through start-up and shutdown in a single test and checks its state
 * between the steps. The initialize callbacks come first, as they set up the event manager and the
 * message definitions. Classes are then registered and initialized before the message handler is
 * created and its handlers set up. Shutdown drops the message handler, then the classes, and runs
 * the cleanup callbacks last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Objects/Registration/ObjectModelInitCleanup.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Objects/Strings/ConstantString.h"
#include "Support/LogCapture.h"

namespace
{

// The engine's start-up order, then its shutdown, in one process.
TEST(RegisterAllClassesTests, StartUpRegistersEveryListedClassAndShutdownReleasesEverything)
{
    RegisterObjectModelInitCleanup();
    ExecuteInitializeCallbacks();
    ASSERT_NE(GetEventManager(), nullptr);
    ASSERT_NE(GetRegisteredMessageDefinitions(), nullptr);
    EXPECT_EQ(GetRegisteredMessageDefinitions()->size(), 71u);

    // Common names cost nothing: they point into the type trees' common-string buffer.
    ConstantString name;
    name.assign("GameObject", MemoryLabel::BaseObject);
    EXPECT_TRUE(name.IsCommonString());
    name.assign("Enemy", MemoryLabel::BaseObject);
    // "Enemy" is not a common string, so the name now holds counted storage of its own with this
    // one user.
    EXPECT_EQ(name.GetReferenceCount(), 1u);

    RegisterAllClasses();
    Object::InitializeAllClasses();
    CreateMessageHandler();
    ManagerContext::InitializeClassIDs();
    Object::CallInitializeClassCallbacks();
    Object::CallPostInitializeClassCallbacks();
    InitializeMessageHandlers();

    std::vector<int32_t> classes;
    Object::FindAllDerivedClasses(Object::kClassID, classes, false);
    // The list starts with the class asked about and rises by ID; the names below are matched to
    // it by position. Abstract class 9 is included.
    EXPECT_EQ(classes, (std::vector<int32_t>{0, 3, 5, 6, 9, 13, 18}));
    const std::vector<std::string> names = {"Object",      "LevelGameManager", "TimeManager",    "GlobalGameManager",
                                            "GameManager", "InputManager",     "EditorExtension"};
    for (size_t i = 0; i < classes.size(); ++i)
        EXPECT_EQ(Object::ClassIDToString(classes[i]), names[i]);
    EXPECT_EQ(Object::GetSuperClassID(3), 9);
    EXPECT_TRUE(Object::FindClassInfo(9)->isAbstract);
    EXPECT_FALSE(Object::FindClassInfo(18)->isAbstract);
    EXPECT_EQ(GetMessageHandler()->GetMessageCount(), 70);
    EXPECT_EQ(GetMessageHandler()->GetClassCount(), 19);

    // A second run of the class list reports every entry once and changes nothing.
    {
        // The capture is opened only for the second run, so messages from the first are not
        // counted.
        LogCapture capture;
        RegisterAllClasses();
        size_t reports = 0;
        for (const LogCapture::Entry& entry : capture.Entries())
            reports += entry.text.find("is already registered. ClassID's have to be unique") != std::string::npos;
        EXPECT_EQ(reports, 6u);
    }

    Object* object = Object::CreateByClassID(18, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    EXPECT_EQ(object->GetInstanceID(), -12);
    // The object is destroyed while its class is still registered.
    DestroyObjectNow(object);

    CleanupMessageHandler();
    Object::CleanupAllClasses();
    ExecuteCleanupCallbacks();
    EXPECT_EQ(GetEventManager(), nullptr);
    EXPECT_EQ(GetRegisteredMessageDefinitions(), nullptr);
    // Even the root class is gone, so the registry has been emptied.
    EXPECT_EQ(Object::FindClassInfo(0), nullptr);
}

} // namespace
