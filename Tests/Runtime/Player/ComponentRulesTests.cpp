/*
 * Exercises the rules for adding components to a game object: what a class requires, what it
 * conflicts with, what may stand twice, and how a refusal is worded. The tests add through
 * AddComponentWithChecks, ProduceComponent, a class name or CreateGameObject, and compare the
 * object's ordered list of class IDs, so that a missing, extra or misplaced component shows.
 * Numbers such as 4, 33 or 233 are class IDs. Scripts share the ID 114, and their script class is
 * passed separately.
 */
#include <gtest/gtest.h>

#include "PlayerObjectFixture.h"
#include "Runtime/Objects/LoggedLines.h"
#include "Runtime/Player/Components/AddComponent.h"

namespace
{

class ComponentRulesTest : public PlayerObjectTest
{
};

TEST_F(ComponentRulesTest, TableRowsReachDerivedClassesAndStaySorted)
{
    // Joint2D's row reaches HingeJoint2D through the registry; Renderer's reaches MeshRenderer.
    const ComponentClassList hinge = GetRequiredComponentClasses(233);
    EXPECT_EQ(std::vector<int32_t>(hinge.begin(), hinge.end()), (std::vector<int32_t>{4, 50}));
    const ComponentClassList meshRenderer = GetRequiredComponentClasses(23);
    EXPECT_EQ(std::vector<int32_t>(meshRenderer.begin(), meshRenderer.end()), (std::vector<int32_t>{4}));
    // Collider2D conflicts with 54, Collider (56), 57 and 75, sorted; the child classes inherit it.
    const ComponentClassList circle = GetConflictingComponentClasses(58);
    EXPECT_EQ(std::vector<int32_t>(circle.begin(), circle.end()), (std::vector<int32_t>{54, 56, 57, 75}));
    // An unknown class gets an empty list; membership in the multiple set is exact.
    EXPECT_TRUE(GetRequiredComponentClasses(9999).empty());
    EXPECT_TRUE(AllowsMultipleComponentInclusion(82));
    // HingeJoint2D (233) may stand more than once while its base Joint2D (230) may not, so an
    // entry for a derived class says nothing about its base.
    EXPECT_TRUE(AllowsMultipleComponentInclusion(233));
    EXPECT_FALSE(AllowsMultipleComponentInclusion(230));
    EXPECT_FALSE(AllowsMultipleComponentInclusion(33));
}

TEST_F(ComponentRulesTest, RequiredComponentsAreAddedFirst)
{
    Deroz::GameObject* joint = MakeBare("Joint");
    EngineString error;
    Deroz::Component* hinge = AddComponentWithChecks(*joint, 233, nullptr, &error);
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->GetClassID(), 233);
    // The object starts with a Transform, so of the requirements {4, 50} only 50 is missing. It is
    // added ahead of 233, and a requirement added after its dependent would break this order.
    EXPECT_EQ(ComponentClasses(*joint), (std::vector<int32_t>{4, 50, 233}));
    EXPECT_EQ(error, "");

    Deroz::GameObject* camera = MakeBare("Camera");
    Deroz::Component* flare = AddComponentWithChecks(*camera, 124, nullptr, nullptr);
    ASSERT_NE(flare, nullptr);
    // Camera (20) is filled in before the 124 that needs it, even though no error text was passed.
    EXPECT_EQ(ComponentClasses(*camera), (std::vector<int32_t>{4, 20, 124}));

    // Canvas needs a RectTransform, which takes the Transform's place.
    Deroz::GameObject* canvas = MakeBare("Canvas");
    ASSERT_NE(AddComponentWithChecks(*canvas, 223, nullptr, nullptr), nullptr);
    // The 224 stands at index 0, where the Transform was, so the object ends up with one transform
    // and not two.
    EXPECT_EQ(ComponentClasses(*canvas), (std::vector<int32_t>{224, 223}));
    EXPECT_EQ(canvas->QueryTransform()->GetClassID(), 224);
}

// The four cases are, in order, a conflict, a duplicate, an abstract class and a class that is no
// component. Each gets a fresh object, so that no case depends on the one before.
TEST_F(ComponentRulesTest, RefusalsCarryTheirMessages)
{
    struct Case
    {
        // Classes placed on the object before the attempt. The Transform comes on top of these, so
        // an empty list still gives an object holding {4}.
        std::vector<int32_t> existing;
        int32_t added;
        const char* message;
    };
    const Case cases[] = {
        {{33},
         212,
         "Can't add component 'SpriteRenderer' to Thing because it conflicts with the existing 'MeshFilter' derived "
         "component!"},
        {{33},
         33,
         "Can't add component 'MeshFilter' to Thing because such a component is already added to the game object!"},
        {{},
         230,
         "Cannot add component of type 'Joint2D' because it is abstract. Add component of type that is derived from "
         "'Joint2D' instead."},
        {{}, 21, "Can't add component because 'Material' is not derived from Component."},
    };
    for (const Case& test : cases)
    {
        Deroz::GameObject* gameObject = MakeGameObject("Thing", test.existing);
        // Taken before the attempt, so the later comparison shows that a refusal adds nothing, not
        // even a required component.
        const std::vector<int32_t> before = ComponentClasses(*gameObject);
        EngineString error;
        EXPECT_EQ(AddComponentWithChecks(*gameObject, test.added, nullptr, &error), nullptr) << test.added;
        EXPECT_EQ(error, test.message);
        EXPECT_EQ(ComponentClasses(*gameObject), before);
        // Without an error text the check fails the same way.
        EXPECT_EQ(AddComponentWithChecks(*gameObject, test.added, nullptr, nullptr), nullptr);
    }

    // Classes that may stand more than once.
    Deroz::GameObject* audio = MakeBare("Audio");
    EXPECT_NE(AddComponentWithChecks(*audio, 82, nullptr, nullptr), nullptr);
    // Unlike the 33 in the cases above, 82 is in the multiple set, so the duplicate check lets the
    // second one through.
    EXPECT_NE(AddComponentWithChecks(*audio, 82, nullptr, nullptr), nullptr);
    EXPECT_EQ(ComponentClasses(*audio), (std::vector<int32_t>{4, 82, 82}));
}

TEST_F(ComponentRulesTest, SecondTransformIsNotProduced)
{
    Deroz::GameObject* gameObject = MakeBare("Thing");
    EngineString error;
    // Called directly rather than through AddComponentWithChecks: the refusal of a second
    // Transform holds at this level too, and the first one stays in place.
    EXPECT_EQ(ProduceComponent(*gameObject, 4, nullptr, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");
    EXPECT_EQ(ComponentClasses(*gameObject), (std::vector<int32_t>{4}));
}

TEST_F(ComponentRulesTest, DestroyingGameObjectRefusesAdds)
{
    Deroz::GameObject* gameObject = MakeBare("Dying");
    // Puts the object into its destroying state ahead of the add. An 82 is accepted on a bare
    // object elsewhere in these tests, so the refusal comes from this state and not from the
    // class.
    gameObject->WillDestroyGameObject();
    EngineString error;
    EXPECT_EQ(AddComponentWithChecks(*gameObject, 82, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component to object that is being destroyed.");
}

TEST_F(ComponentRulesTest, ScriptRequiringAbstractEngineClassListsItsConcreteClasses)
{
    FakeScriptClass& mover = MakeScript("Mover");
    mover.requiredComponents.push_back(FakeScripting::EngineClass(53));
    Deroz::GameObject* gameObject = MakeBare("Player");

    EngineString error;
    // The abstract class 53 names no single class that could be added on the script's behalf, so
    // the requirement cannot be met automatically. The message offers the concrete classes
    // instead, and the script itself is not added either.
    EXPECT_EQ(AddComponentWithChecks(*gameObject, 114, mover.AsManaged(), &error), nullptr);
    EXPECT_EQ(error, "Adding component failed. Add required component of type 'CircleCollider2D' or "
                     "'PolygonCollider2D' or 'BoxCollider2D' or 'EdgeCollider2D' to the game object 'Player' first.");
    EXPECT_EQ(ComponentClasses(*gameObject), (std::vector<int32_t>{4}));

    // With a 2D collider present the script is added and bound to its class.
    FakeAddComponent(*gameObject, 61);
    // The 61 just placed meets the requirement for 53 as a derived class, not by an equal ID, so
    // the call that failed above now succeeds.
    Deroz::Component* behaviour = AddComponentWithChecks(*gameObject, 114, mover.AsManaged(), &error);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(static_cast<FakeScriptBehaviour*>(behaviour)->scriptClass, &mover);
}

TEST_F(ComponentRulesTest, ScriptRequirementsAddEngineAndScriptComponents)
{
    FakeScriptClass& health = MakeScript("Health");
    FakeScriptClass& enemy = MakeScript("Enemy", "Game");
    // Mixes an engine class with a script class; both are added in list order, ahead of Enemy
    // itself.
    enemy.requiredComponents = {FakeScripting::EngineClass(50), &health};
    Deroz::GameObject* gameObject = MakeBare("Enemy");

    Deroz::Component* added = AddComponentWithChecks(*gameObject, 114, enemy.AsManaged(), nullptr);
    ASSERT_NE(added, nullptr);
    // By index, 0 is the Transform, 1 the engine class 50, 2 Health and 3 Enemy. The two 114s look
    // alike in this list, so the bound script class tells them apart in the next checks.
    EXPECT_EQ(ComponentClasses(*gameObject), (std::vector<int32_t>{4, 50, 114, 114}));
    EXPECT_EQ(static_cast<FakeScriptBehaviour&>(gameObject->GetComponentAtIndex(2)).scriptClass, &health);
    EXPECT_EQ(static_cast<FakeScriptBehaviour*>(added)->scriptClass, &enemy);
}

// Hero holds the class with the attribute and Sidekick holds its subclass, so offering each object
// the other class tries the single-inclusion rule in both directions.
TEST_F(ComponentRulesTest, ScriptSingleInclusionAndStatus)
{
    FakeScriptClass& controller = MakeScript("Controller");
    controller.disallowMultipleComponent = true;
    FakeScriptClass& special = MakeScript("SpecialController");
    special.parent = &controller;
    Deroz::GameObject* gameObject = MakeBare("Hero");
    ASSERT_NE(AddComponentWithChecks(*gameObject, 114, controller.AsManaged(), nullptr), nullptr);
    Deroz::GameObject* other = MakeBare("Sidekick");
    ASSERT_NE(AddComponentWithChecks(*other, 114, special.AsManaged(), nullptr), nullptr);

    // The attribute reaches subclasses both ways; the second line names the attributed class.
    EngineString error;
    EXPECT_EQ(AddComponentWithChecks(*gameObject, 114, special.AsManaged(), &error), nullptr);
    EXPECT_EQ(error, "Can't add 'SpecialController' to Hero because a 'Controller' is already added to the game "
                     "object!");
    EXPECT_EQ(AddComponentWithChecks(*other, 114, controller.AsManaged(), &error), nullptr);
    // The script already present is the subclass, so a second line says whose limit applies. The
    // refusal on Hero has no such line, because there the existing script is the Controller
    // itself.
    EXPECT_EQ(error, "Can't add 'Controller' to Sidekick because a 'SpecialController' is already added to the game "
                     "object!\nA GameObject can only contain one 'Controller' component.");

    // A script that cannot be attached reports why; the status is tested before the editor flag except for -3.
    FakeScriptClass& broken = MakeScript("Broken");
    // Takes the record of the script made last, which is Broken. Another MakeScript call between
    // these two lines would make the loop change the wrong script.
    FakeMonoScript* script = FakeScripting::scripts.back();
    const std::pair<int32_t, const char*> statuses[] = {
        {-3, "Can't add script behaviour Broken. The scripts file name does not match the name of the class defined "
             "in the script!"},
        {-5, "Can't add script behaviour Broken. The script can't be an interface!"},
        {-4, "Can't add script behaviour Broken. The script class can't be abstract!"},
        {-1, "Script Broken has not finished compilation yet. Please wait until compilation of the script has finished "
             "and try again."},
        {-6, "Can't add script behaviour Broken. Generic MonoBehaviours are not supported!"},
        {-2, "Can't add script behaviour Broken. The script needs to derive from MonoBehaviour!"},
    };
    // One record is reused and just its status changes, so the differences between the messages
    // come from the status alone.
    for (const auto& [status, message] : statuses)
    {
        script->status = status;
        EXPECT_EQ(AddComponentWithChecks(*gameObject, 114, broken.AsManaged(), &error), nullptr);
        EXPECT_EQ(error, message);
    }
    script->editorScript = true;
    // In the loop, -4 without the editor flag gave the abstract-class message. With both set, the
    // editor-script message is the one reported.
    script->status = -4;
    EXPECT_EQ(AddComponentWithChecks(*gameObject, 114, broken.AsManaged(), &error), nullptr);
    EXPECT_EQ(error, "Can't add script behaviour Broken because it is an editor script. To attach a script it needs "
                     "to be outside the 'Editor' folder.");
}

TEST_F(ComponentRulesTest, AddByName)
{
    Deroz::GameObject* gameObject = MakeBare("Named");
    EngineString error;
    Deroz::Component* camera = AddComponentByName(*gameObject, "DerozEngine.Camera", &error);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetClassID(), 20);
    // The same class by its short name: refused as a duplicate, so both names reached Camera.
    EXPECT_EQ(AddComponentByName(*gameObject, "Camera", &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Camera' to Named because such a component is already added to the game "
                     "object!");

    // Material is found as a class and then refused for its ancestry, whereas the unknown name
    // below already fails at the lookup. The two messages keep these cases apart.
    EXPECT_EQ(AddComponentByName(*gameObject, "DerozEngine.Material", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'Material' is not derived from Component.");
    EXPECT_EQ(AddComponentByName(*gameObject, "NoSuchThing", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'NoSuchThing' doesn't exist!");

    MakeScript("Mover", "Game");
    // Names no engine class, so the lookup ends at the script, which is found without its
    // namespace Game.
    Deroz::Component* mover = AddComponentByName(*gameObject, "Mover", &error);
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(static_cast<FakeScriptBehaviour*>(mover)->scriptClass->name, "Mover");
}

TEST_F(ComponentRulesTest, CreateGameObjectAddsNamedComponentsAndLogsFailures)
{
    LogCapture capture;
    // The component names are a variable-length list, and the closing nullptr marks its end;
    // leaving it out would make the call read beyond its arguments.
    Deroz::GameObject* gameObject = CreateGameObject("Made", "MeshFilter", "SpriteRenderer", "AudioSource", nullptr);
    ASSERT_NE(gameObject, nullptr);
    EXPECT_STREQ(gameObject->GetName(), "Made");
    EXPECT_TRUE(gameObject->IsActive());
    // Later names are still added after a failure.
    EXPECT_EQ(ComponentClasses(*gameObject), (std::vector<int32_t>{4, 33, 82}));
    // The call takes no error text, so the refusal of SpriteRenderer appears in the log. One line
    // is expected, since the other two names succeed.
    EXPECT_EQ(LoggedLines(capture),
              (std::vector<std::string>{"Can't add component 'SpriteRenderer' to Made because it conflicts with the "
                                        "existing 'MeshFilter' derived component!"}));

    Deroz::GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, 1, "Camera", nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(hidden->GetHideFlags(), 1);
    EXPECT_EQ(ComponentClasses(*hidden), (std::vector<int32_t>{4, 20}));
    // The hide flags reach the added component as well as the object. Index 1 is the Camera,
    // because the Transform stands at 0.
    EXPECT_EQ(hidden->GetComponentAtIndex(1).GetHideFlags(), 1);
}

} // namespace
