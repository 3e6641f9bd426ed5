/*
 * Runs the object model's start-up and shutdown in one test and the list of internal calls in a
 * second. Start-up goes from the init callbacks through class registration to the message handler,
 * and the checks then read what the registry holds: IDs, names, base classes and message support.
 * The class list is run a second time so that its duplicate reports reveal its order. Shutdown
 * takes the layers down in reverse, and null getters show that they were released. The steps share
 * process-wide state, so their order matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Objects/Registration/ObjectModelInitCleanup.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Strings/ConstantString.h"
#include "Support/LogCapture.h"

namespace
{

// The engine's start-up order, then its shutdown, in one process.
TEST(RegisterAllClassesTests, StartUpRegistersEveryListedClassAndShutdownReleasesEverything)
{
    RegisterObjectModelInitCleanup();
    ExecuteInitializeCallbacks();
    // These are assertions, not expectations, because the later steps build on all three and the
    // definitions are read through their pointer just below. The test stops here when one is
    // missing.
    ASSERT_NE(GetEventManager(), nullptr);
    ASSERT_NE(GetRuntimeSceneManagerPtr(), nullptr);
    ASSERT_NE(GetRegisteredMessageDefinitions(), nullptr);
    EXPECT_EQ(GetRegisteredMessageDefinitions()->size(), 71u);

    // Common names cost nothing: they point into the type trees' common-string buffer.
    ConstantString name;
    name.assign("GameObject", MemoryLabel::BaseObject);
    EXPECT_TRUE(name.IsCommonString());
    // A name outside the common buffer gets its own counted block, and this string is its only
    // holder, hence one. The same object is reused, so the assignment also has to let go of the
    // common name without trying to free it.
    name.assign("Enemy", MemoryLabel::BaseObject);
    EXPECT_EQ(name.GetReferenceCount(), 1u);

    // Fills the registry that the steps below work on. A class registered after them would miss
    // its initialization, and the message handler's tables would not cover it.
    RegisterAllClasses();
    Object::InitializeAllClasses();
    // Opens the message handler for registrations, which InitializeMessageHandlers closes below.
    // The class callbacks run in between, so handlers they add are in place when the tables are
    // completed, and HasSupport is asked only after that.
    Deroz::GameObject::CreateMessageHandler();
    ManagerContext::InitializeClassIDs();
    Object::CallInitializeClassCallbacks();
    Object::CallPostInitializeClassCallbacks();
    Deroz::GameObject::InitializeMessageHandlers();
    // The lists exist once start-up has run and are released by CleanupAllClasses, not by the
    // cleanup callbacks, as the order of the checks near the end shows.
    EXPECT_NE(GetGameObjectActiveLists(), nullptr);

    dynamic_array<int32_t> classes(MemoryLabel::TempAlloc);
    // Collects the whole tree below Object, not just its direct children, with Object itself as
    // the first entry. With false as the last argument abstract classes are included: 8 and 9 are
    // in the result and are checked as abstract further down.
    Object::FindAllDerivedClasses(Object::kClassID, classes, false);
    // The IDs come out in ascending order, whatever order the classes were registered in. There
    // are 94 with Object, and numbers such as 7 and 10 belong to no registered class. A new class
    // goes in at its numeric place.
    EXPECT_EQ(std::vector<int32_t>(classes.begin(), classes.end()),
              (std::vector<int32_t>{0,   1,   2,   3,   4,   5,   6,   8,   9,   11,  13,  18,  19,  20,  21,  23,
                                    25,  27,  28,  30,  33,  43,  45,  47,  48,  49,  50,  53,  55,  56,  58,  60,
                                    61,  64,  68,  74,  78,  81,  82,  83,  84,  89,  91,  92,  93,  94,  95,  96,
                                    98,  104, 114, 115, 116, 117, 120, 121, 124, 128, 129, 130, 141, 142, 147, 148,
                                    149, 150, 155, 157, 180, 182, 198, 199, 200, 207, 212, 213, 222, 223, 224, 225,
                                    229, 230, 231, 232, 233, 246, 247, 258, 271, 300, 301, 303, 310, 320}));
    // Runs parallel to the IDs above by position, not by value. Index 7 pairs ID 8 with Behaviour
    // and index 8 pairs ID 9 with GameManager, because ID 7 is absent. A class added to one list
    // has to be added to the other at the same index, or the names after it are compared with the
    // wrong IDs.
    const std::vector<std::string> names = {"Object",
                                            "GameObject",
                                            "Component",
                                            "LevelGameManager",
                                            "Transform",
                                            "TimeManager",
                                            "GlobalGameManager",
                                            "Behaviour",
                                            "GameManager",
                                            "AudioManager",
                                            "InputManager",
                                            "EditorExtension",
                                            "Physics2DSettings",
                                            "Camera",
                                            "Material",
                                            "MeshRenderer",
                                            "Renderer",
                                            "Texture",
                                            "Texture2D",
                                            "GraphicsSettings",
                                            "MeshFilter",
                                            "Mesh",
                                            "Skybox",
                                            "QualitySettings",
                                            "Shader",
                                            "TextAsset",
                                            "Rigidbody2D",
                                            "Collider2D",
                                            "PhysicsManager",
                                            "Collider",
                                            "CircleCollider2D",
                                            "PolygonCollider2D",
                                            "BoxCollider2D",
                                            "MeshCollider",
                                            "EdgeCollider2D",
                                            "AnimationClip",
                                            "TagManager",
                                            "AudioListener",
                                            "AudioSource",
                                            "AudioClip",
                                            "RenderTexture",
                                            "Cubemap",
                                            "AnimatorController",
                                            "GUILayer",
                                            "RuntimeAnimatorController",
                                            "ScriptMapper",
                                            "Animator",
                                            "TrailRenderer",
                                            "DelayedCallManager",
                                            "RenderSettings",
                                            "MonoBehaviour",
                                            "MonoScript",
                                            "MonoManager",
                                            "Texture3D",
                                            "LineRenderer",
                                            "Flare",
                                            "FlareLayer",
                                            "Font",
                                            "PlayerSettings",
                                            "NamedObject",
                                            "BuildSettings",
                                            "AssetBundle",
                                            "ResourceManager",
                                            "NetworkView",
                                            "NetworkManager",
                                            "PreloadData",
                                            "MasterServerInterface",
                                            "LightmapSettings",
                                            "AudioBehaviour",
                                            "WindZone",
                                            "ParticleSystem",
                                            "ParticleSystemRenderer",
                                            "ShaderVariantCollection",
                                            "Motion",
                                            "SpriteRenderer",
                                            "Sprite",
                                            "CanvasRenderer",
                                            "Canvas",
                                            "RectTransform",
                                            "CanvasGroup",
                                            "AnchoredJoint2D",
                                            "Joint2D",
                                            "SpringJoint2D",
                                            "DistanceJoint2D",
                                            "HingeJoint2D",
                                            "PhysicsUpdateBehaviour2D",
                                            "ConstantForce2D",
                                            "LightProbes",
                                            "SampleClip",
                                            "RuntimeInitializeOnLoadManager",
                                            "CloudWebServicesManager",
                                            "DerozAnalyticsManager",
                                            "DerozConnectSettings",
                                            "DirectorPlayer"};
    // The loop indexes names by the size of classes, so unequal lengths must stop the test before
    // it reads past the end.
    ASSERT_EQ(classes.size(), names.size());
    for (size_t i = 0; i < classes.size(); ++i)
        EXPECT_EQ(Object::ClassIDToString(classes[i]), names[i]);
    // GetSuperClassID gives the direct base: LevelGameManager, ID 3, has GameManager, ID 9, and
    // DelayedCallManager, ID 98, has GlobalGameManager, ID 6.
    EXPECT_EQ(Object::GetSuperClassID(3), 9);
    EXPECT_TRUE(Object::FindClassInfo(9)->isAbstract);
    EXPECT_TRUE(Object::FindClassInfo(8)->isAbstract);
    EXPECT_EQ(Object::GetSuperClassID(98), 6);
    // Of the three classes tested here, EditorExtension is the one that can be instantiated, and
    // the test relies on that below when it creates an object of class 18.
    EXPECT_FALSE(Object::FindClassInfo(18)->isAbstract);
    // The handler counts 70 messages while the definition list above holds 71, so the two figures
    // are not interchangeable. In the loop that follows, class 60 is PolygonCollider2D and 68 is
    // EdgeCollider2D.
    EXPECT_EQ(GetMessageHandler()->GetMessageCount(), 70);
    // The colliders built from points take the shape-update message.
    for (const int32_t classID : {60, 68})
        EXPECT_TRUE(GetMessageHandler()->HasSupport(classID, kOnUpdateCollider2D.messageID)) << classID;
    // One past the highest class ID (the director player's).
    EXPECT_EQ(GetMessageHandler()->GetClassCount(), 321);

    // A second run of the class list reports every entry once, in the list's order, and changes nothing.
    {
        LogCapture capture;
        // Each listed class is refused because its ID is taken, and a line is logged for each
        // refusal. The list is walked in order, so the log gives the registration order, which the
        // ascending IDs above cannot show.
        RegisterAllClasses();
        std::vector<int> reported;
        for (const LogCapture::Entry& entry : capture.Entries())
        {
            int classID = -1;
            // sscanf returns the number of values it converted, so the result is 1 once the ID
            // after the opening text is read. Unrelated log lines are skipped, and the wording
            // after the number does not affect the result.
            if (std::sscanf(entry.text.c_str(), "ClassID: %d is already registered. ClassID's have to be unique",
                            &classID) == 1)
                reported.push_back(classID);
        }
        // One less than the 94 classes found above: Object, ID 0, is not among the reports.
        ASSERT_EQ(reported.size(), 93u);
        // The list's fixed order, which interleaves the subsystems' module files.
        const std::vector<std::string> order = {"QualitySettings",
                                                "GlobalGameManager",
                                                "GameManager",
                                                "Mesh",
                                                "NamedObject",
                                                "EditorExtension",
                                                "Renderer",
                                                "Component",
                                                "TrailRenderer",
                                                "LineRenderer",
                                                "GUILayer",
                                                "Behaviour",
                                                "DirectorPlayer",
                                                "Texture",
                                                "Texture2D",
                                                "RenderTexture",
                                                "RectTransform",
                                                "Transform",
                                                "Shader",
                                                "TextAsset",
                                                "Material",
                                                "Sprite",
                                                "SpriteRenderer",
                                                "Camera",
                                                "MonoBehaviour",
                                                "GameObject",
                                                "ParticleSystem",
                                                "Collider",
                                                "MeshCollider",
                                                "Rigidbody2D",
                                                "Collider2D",
                                                "BoxCollider2D",
                                                "EdgeCollider2D",
                                                "Joint2D",
                                                "ConstantForce2D",
                                                "PhysicsUpdateBehaviour2D",
                                                "AudioClip",
                                                "SampleClip",
                                                "AudioListener",
                                                "AudioBehaviour",
                                                "AudioSource",
                                                "Font",
                                                "Canvas",
                                                "CanvasGroup",
                                                "CanvasRenderer",
                                                "ParticleSystemRenderer",
                                                "HingeJoint2D",
                                                "AnchoredJoint2D",
                                                "CircleCollider2D",
                                                "MeshRenderer",
                                                "Cubemap",
                                                "RuntimeAnimatorController",
                                                "PreloadData",
                                                "AssetBundle",
                                                "Texture3D",
                                                "LevelGameManager",
                                                "TimeManager",
                                                "NetworkManager",
                                                "NetworkView",
                                                "MasterServerInterface",
                                                "AudioManager",
                                                "InputManager",
                                                "Physics2DSettings",
                                                "GraphicsSettings",
                                                "MeshFilter",
                                                "PhysicsManager",
                                                "PolygonCollider2D",
                                                "AnimationClip",
                                                "Motion",
                                                "TagManager",
                                                "AnimatorController",
                                                "Animator",
                                                "ScriptMapper",
                                                "DelayedCallManager",
                                                "RenderSettings",
                                                "MonoScript",
                                                "MonoManager",
                                                "FlareLayer",
                                                "PlayerSettings",
                                                "BuildSettings",
                                                "ResourceManager",
                                                "LightmapSettings",
                                                "WindZone",
                                                "SpringJoint2D",
                                                "DistanceJoint2D",
                                                "LightProbes",
                                                "Flare",
                                                "ShaderVariantCollection",
                                                "Skybox",
                                                "CloudWebServicesManager",
                                                "DerozAnalyticsManager",
                                                "DerozConnectSettings",
                                                "RuntimeInitializeOnLoadManager"};
        ASSERT_EQ(order.size(), reported.size());
        // Compared by name and position: the first report must be ID 47, QualitySettings, and the
        // last ID 300, RuntimeInitializeOnLoadManager. A class moved within the list fails here
        // even though the set of IDs checked earlier stays the same.
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(Object::ClassIDToString(reported[i]), order[i]) << "entry " << i;
    }

    // RegisterNow gives the object its instance ID at creation, so it can be read at once. The
    // expected number assumes that only start-up has created objects so far; another object made
    // before this point can shift it.
    Object* object = Object::CreateByClassID(18, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    // After the renderer's hidden game object and transform.
    EXPECT_EQ(object->GetInstanceID(), -16);
    // Destroyed before CleanupAllClasses, so this object is not left behind when the data of its
    // class goes away.
    DestroyObjectNow(object);

    // The game object class's cleanup frees the message handler and the active lists.
    Object::CleanupAllClasses();
    // The getters must give null and not a stale address, so the cleanup has to reset the global
    // pointers as well as free what they pointed to.
    EXPECT_EQ(GetMessageHandler(), nullptr);
    EXPECT_EQ(GetGameObjectActiveLists(), nullptr);
    // The matching initialize callbacks ran first at start-up, so these come last: the classes set
    // up after them are already gone. The three checks that follow mirror the three assertions at
    // the start.
    ExecuteCleanupCallbacks();
    EXPECT_EQ(GetEventManager(), nullptr);
    EXPECT_EQ(GetRuntimeSceneManagerPtr(), nullptr);
    EXPECT_EQ(GetRegisteredMessageDefinitions(), nullptr);
    // Even Object, which the class list does not report, is no longer known. The lookup is made
    // after shutdown and must still answer with null.
    EXPECT_EQ(Object::FindClassInfo(0), nullptr);
}

// Each internal call is named by one binding file only, so the list's order decides nothing.
TEST(RegisterAllClassesTests, TheInternalCallListRegistersEachCallOnce)
{
    // The capture has to exist before the list runs, since it is there to hold what the
    // registration logs. A call registered twice is expected to leave a line in it.
    LogCapture capture;
    RegisterAllInternalCalls();
    EXPECT_EQ(capture.Text(), "");
}

} // namespace
