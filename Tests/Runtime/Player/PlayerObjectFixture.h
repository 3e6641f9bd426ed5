/*
 * Builds the fixture for tests of the player's object services, with a scripting layer that lives
 * entirely in static tables. A test fills the tables with classes, scripts and references; the
 * function table from Hooks() reads them whenever the services ask about a managed class or walk
 * managed references. Class handles passed through the hooks are addresses of FakeScriptClass
 * records, and walk states are addresses of Liveness objects, so both sides must cast in matching
 * pairs. Because the tables outlive a test, PlayerObjectTest resets them before and after each
 * one, and keeps the hooks installed while the base fixture tears down.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/SceneObjectFixture.h"
#include "Runtime/Player/Components/ComponentRequirement.h"
#include "Runtime/Player/Components/ScriptComponentHooks.h"
#include "Runtime/Player/Objects/SceneObjectServices.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"

// The player's object services over the scene fixture: the real component
// rules, checked destruction and collector hooks installed, the engine's
// component classes registered under their IDs and bases (test stand-ins),
// and a fake scripting layer whose managed classes are plain records.

// A managed class as the fake scripting layer knows it. Engine classes have a
// native class ID and derive as their native classes do.
struct FakeScriptClass
{
    std::string name;
    std::string nameSpace;
    FakeScriptClass* parent = nullptr;
    // The sign selects the rule in IsSubclassOf: zero or above means an engine class compared
    // through the native hierarchy, -1 means a script class compared through its parent chain.
    int32_t nativeClassID = -1;
    // The attributes the component rules read.
    std::vector<FakeScriptClass*> requiredComponents;
    bool disallowMultipleComponent = false;

    // ManagedClass serves purely as an opaque handle here. From() undoes this cast, so it must be
    // given only pointers that came from AsManaged().
    ManagedClass* AsManaged() { return reinterpret_cast<ManagedClass*>(this); }
    static FakeScriptClass* From(ManagedClass* klass) { return reinterpret_cast<FakeScriptClass*>(klass); }
};

// A script behaviour (class 114): its destruction notification marks it as
// started and runs the test's OnDestroy.
class FakeScriptBehaviour : public Behaviour
{
public:
    static constexpr int32_t kClassID = 114;

    explicit FakeScriptBehaviour(const MemoryLabel label) : Behaviour(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    void WillDestroyComponent() override
    {
        // Set before the callback runs, so an onDestroy that asks behaviourDestructionStarted
        // about this object already gets true.
        destructionStarted = true;
        SceneJournal::Add(*this, "willDestroy", 0);
        // Calling an empty std::function throws, so a behaviour without a callback has to skip the
        // call.
        if (onDestroy)
            onDestroy(*this);
    }

    // Not owned. Stays null until the setBehaviourScript hook or a test assigns it, and
    // behaviourScriptClass then reports null.
    FakeScriptClass* scriptClass = nullptr;
    bool destructionStarted = false;
    std::function<void(FakeScriptBehaviour&)> onDestroy;

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// A script asset (class 115) naming its class, with its compile status.
class FakeMonoScript : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 115;

    explicit FakeMonoScript(const MemoryLabel label) : EditorExtension(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    const char* GetName() const override { return name.c_str(); }

    std::string name;
    // Has to be set before the script joins FakeScripting::scripts, because the search by class
    // name reads through this pointer for the scripts it passes.
    FakeScriptClass* scriptClass = nullptr;
    int32_t status = 0;
    bool editorScript = false;
};

// Counts the fake assets' destructor runs (from any thread) and, when asked,
// records at each unregistration how many had been destroyed before it.
struct FakeAssetDeletions
{
    // Only the counter is atomic. The vector has no lock, so recorded unregistrations must not
    // overlap one another.
    static inline std::atomic<int> destructed{0};
    static inline bool recordUnregistrations = false;
    static inline std::vector<int> destructedAtUnregistration;
};

// An asset or manager holding persistent pointers, which the collector
// follows through its remap transfer.
template <int32_t ClassID>
class FakeAsset : public EditorExtension
{
public:
    static constexpr int32_t kClassID = ClassID;

    explicit FakeAsset(const MemoryLabel label) : EditorExtension(label) {}
    ~FakeAsset() override { ++FakeAssetDeletions::destructed; }
    void PrepareForDelete() override
    {
        // Shows how unregistration and destruction interleave. If three assets are all
        // unregistered before the first destructor runs, this records 0, 0, 0; if each is
        // destroyed before the next is unregistered, it records 0, 1, 2.
        if (FakeAssetDeletions::recordUnregistrations)
            FakeAssetDeletions::destructedAtUnregistration.push_back(FakeAssetDeletions::destructed.load());
    }
    int GetClassIDVirtual() const override { return ClassID; }
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* newName) override { name = newName; }
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override
    {
        // Binding by reference hands the transfer the stored element itself and not a loop copy.
        for (int32_t& reference : references)
            transfer.TransferPPtr(reference);
    }

    std::string name;
    std::vector<int32_t> references;
};

using FlareLayer = TestComponent<124>;
using Canvas = TestComponent<223>;
using AudioSource = TestComponent<82>;
using MeshRendererComponent = TestComponent<23>;
using HingeJoint2D = TestComponent<233>;
using Material = FakeAsset<21>;
using Texture2D = FakeAsset<28>;
using Shader = FakeAsset<48>;
using AssetBundleObject = FakeAsset<142>;

// Registered before the scene classes (callback key 0), so that class 114 is
// the fake script behaviour.
inline void RegisterPlayerScriptClasses()
{
    // The base class is registered ahead of the script class that derives from it.
    Behaviour::RegisterClassInfo();
    Object::RegisterClass(114, 8, "MonoBehaviour", sizeof(FakeScriptBehaviour), &ProduceObject<FakeScriptBehaviour>,
                          false);
}

// Within this list a base precedes the classes that name it: 25 before 23, 180 before 82, 53
// before the four colliders, 230 before 233. Rows with a null factory and a final true serve only
// as bases and take the plain component's size.
inline void RegisterPlayerComponentClasses()
{
    Object::RegisterClass(25, 2, "Renderer", sizeof(Deroz::Component), nullptr, true);
    Object::RegisterClass(23, 25, "MeshRenderer", sizeof(MeshRendererComponent), &ProduceObject<MeshRendererComponent>,
                          false);
    Object::RegisterClass(124, 8, "FlareLayer", sizeof(FlareLayer), &ProduceObject<FlareLayer>, false);
    Object::RegisterClass(223, 8, "Canvas", sizeof(Canvas), &ProduceObject<Canvas>, false);
    Object::RegisterClass(180, 8, "AudioBehaviour", sizeof(Deroz::Component), nullptr, true);
    Object::RegisterClass(82, 180, "AudioSource", sizeof(AudioSource), &ProduceObject<AudioSource>, false);
    Object::RegisterClass(53, 8, "Collider2D", sizeof(Deroz::Component), nullptr, true);
    Object::RegisterClass(58, 53, "CircleCollider2D", sizeof(TestComponent<58>), &ProduceObject<TestComponent<58>>,
                          false);
    Object::RegisterClass(60, 53, "PolygonCollider2D", sizeof(TestComponent<60>), &ProduceObject<TestComponent<60>>,
                          false);
    Object::RegisterClass(61, 53, "BoxCollider2D", sizeof(TestComponent<61>), &ProduceObject<TestComponent<61>>, false);
    Object::RegisterClass(68, 53, "EdgeCollider2D", sizeof(TestComponent<68>), &ProduceObject<TestComponent<68>>,
                          false);
    Object::RegisterClass(230, 8, "Joint2D", sizeof(Deroz::Component), nullptr, true);
    Object::RegisterClass(233, 230, "HingeJoint2D", sizeof(HingeJoint2D), &ProduceObject<HingeJoint2D>, false);
    Object::RegisterClass(21, 18, "Material", sizeof(Material), &ProduceObject<Material>, false);
    Object::RegisterClass(28, 18, "Texture2D", sizeof(Texture2D), &ProduceObject<Texture2D>, false);
    Object::RegisterClass(48, 18, "Shader", sizeof(Shader), &ProduceObject<Shader>, false);
    Object::RegisterClass(115, 18, "MonoScript", sizeof(FakeMonoScript), &ProduceObject<FakeMonoScript>, false);
    Object::RegisterClass(142, 18, "AssetBundle", sizeof(AssetBundleObject), &ProduceObject<AssetBundleObject>, false);
}

// The fake scripting layer behind ScriptComponentHooks.
struct FakeScripting
{
    // EngineClass hands out addresses of these elements. A std::map keeps them in place when other
    // IDs are added, which a vector would not.
    static inline std::map<int32_t, FakeScriptClass> engineClasses;
    // Borrowed pointers: Reset forgets the scripts without destroying them.
    static inline std::vector<FakeMonoScript*> scripts;
    // Engine objects referenced from managed static fields, by instance ID.
    static inline std::vector<int32_t> staticReferences;
    // Engine objects referenced from a behaviour's managed fields, by the
    // behaviour's and the objects' instance IDs.
    static inline std::map<int32_t, std::vector<int32_t>> behaviourReferences;
    // Reports held until the walk finishes, as the managed runtime batches them.
    static inline bool reportAtFinish = false;
    // Names in the order in which the willDestroyScriptObject hook was called.
    static inline std::vector<std::string> destroyedScriptObjects;

    // Clearing engineClasses frees its records, so a pointer obtained from EngineClass must not be
    // kept across a reset. Classes from MakeScript are stored elsewhere and survive.
    static void Reset()
    {
        engineClasses.clear();
        scripts.clear();
        staticReferences.clear();
        behaviourReferences.clear();
        reportAtFinish = false;
        destroyedScriptObjects.clear();
    }

    // The managed class of an engine class: "DerozEngine.<name>".
    static FakeScriptClass* EngineClass(const int32_t classID)
    {
        // Checked before the map is touched, since operator[] would otherwise add a record for an
        // unregistered ID.
        if (Object::FindClassInfo(classID) == nullptr)
            return nullptr;
        // The first request creates the record and later ones refill the same one, so an ID yields
        // the same pointer until Reset and handles can be compared by address. The parent stays
        // null, as engine classes derive through their native IDs.
        FakeScriptClass& klass = engineClasses[classID];
        klass.name = Object::ClassIDToString(classID);
        klass.nameSpace = "DerozEngine";
        klass.nativeClassID = classID;
        return &klass;
    }

    // Answers by one of two routes, depending on the base. For an engine base, the script class is
    // first reduced to its nearest engine ancestor: a parentless script class tested against class
    // 8 becomes 114, and 114 is registered with base 8, so the result is true. For a script base,
    // only the parent chain counts.
    static bool IsSubclassOf(ManagedClass* managed, ManagedClass* managedBase)
    {
        const FakeScriptClass* klass = FakeScriptClass::From(managed);
        const FakeScriptClass* base = FakeScriptClass::From(managedBase);
        if (base->nativeClassID >= 0)
        {
            // A script class at the end of its chain counts as deriving from 114. If 114 is not
            // registered, EngineClass gives null, the loop ends and the answer is false.
            while (klass != nullptr && klass->nativeClassID < 0)
                klass = klass->parent != nullptr ? klass->parent : EngineClass(114);
            return klass != nullptr && Object::IsDerivedFrom(klass->nativeClassID, base->nativeClassID);
        }
        // The walk starts at the class itself, so a class is a subclass of itself. An engine class
        // has no parent and therefore fails after one step.
        for (; klass != nullptr; klass = klass->parent)
        {
            if (klass == base)
                return true;
        }
        return false;
    }

    // The cast is unchecked: callers must pass an object that really is a FakeScriptBehaviour.
    static FakeScriptClass* BehaviourClass(const Object& behaviour)
    {
        return static_cast<const FakeScriptBehaviour&>(behaviour).scriptClass;
    }

    // The state of one reference walk, from livenessBegin to livenessFinish: the callback to
    // report to, its user data, and the wrappers being held back.
    struct Liveness
    {
        void (*report)(void** objects, int count, void* userData);
        void* userData;
        std::vector<void*> held;

        // A wrapper is the address of the instance ID it holds.
        void Report(std::vector<int32_t>& instanceIDs)
        {
            std::vector<void*> wrappers;
            // The wrappers point into the caller's vector, which is why it is taken by reference.
            // That vector must not be resized until the walk has finished, because held wrappers
            // are read only then.
            for (int32_t& instanceID : instanceIDs)
                wrappers.push_back(&instanceID);
            // With statics {5, 6} and one behaviour holding {7}, immediate mode calls the callback
            // twice, with two wrappers and then one. Held mode calls it once, with three, from
            // livenessFinish. In immediate mode an empty list still causes a call, with count 0.
            if (reportAtFinish)
                held.insert(held.end(), wrappers.begin(), wrappers.end());
            else
                report(wrappers.data(), static_cast<int>(wrappers.size()), userData);
        }
    };

    // The lambdas capture nothing and look the tables up when called, so a test may add scripts or
    // references after the hooks are installed.
    static ScriptComponentHooks Hooks()
    {
        ScriptComponentHooks hooks{};
        hooks.classIsSubclassOf = &IsSubclassOf;
        // The returned text belongs to the class record and lasts only while that record and its
        // name are left unchanged.
        hooks.className = [](ManagedClass* klass) { return FakeScriptClass::From(klass)->name.c_str(); };
        hooks.classNamespace = [](ManagedClass* klass) { return FakeScriptClass::From(klass)->nameSpace.c_str(); };
        hooks.classForClassID = [](const int32_t classID)
        {
            FakeScriptClass* klass = EngineClass(classID);
            return klass != nullptr ? klass->AsManaged() : nullptr;
        };
        // Returns the class that carries the flag, which may be an ancestor of the one asked
        // about: if B derives from A and only A is flagged, asking about B gives A.
        hooks.parentTypeDisallowingMultipleInclusion = [](ManagedClass* managed) -> ManagedClass*
        {
            for (FakeScriptClass* klass = FakeScriptClass::From(managed); klass != nullptr; klass = klass->parent)
            {
                if (klass->disallowMultipleComponent)
                    return klass->AsManaged();
            }
            return nullptr;
        };
        // Appends without clearing the output, and lists just the class's own requirements;
        // parents are not visited.
        hooks.requiredComponents = [](ManagedClass* klass, dynamic_array<ManagedClass*>& out)
        {
            for (FakeScriptClass* required : FakeScriptClass::From(klass)->requiredComponents)
                out.push_back(required->AsManaged());
        };
        hooks.findMonoScriptForClass = [](ManagedClass* klass) -> Object*
        {
            for (FakeMonoScript* script : scripts)
            {
                if (script->scriptClass == FakeScriptClass::From(klass))
                    return script;
            }
            return nullptr;
        };
        // Compares the text of the name and ignores the namespace, so of two scripts with the same
        // class name the one registered first is found.
        hooks.findMonoScriptByClassName = [](const char* name) -> Object*
        {
            for (FakeMonoScript* script : scripts)
            {
                if (script->scriptClass->name == name)
                    return script;
            }
            return nullptr;
        };
        hooks.monoScriptClass = [](Object& script)
        { return static_cast<FakeMonoScript&>(script).scriptClass->AsManaged(); };
        hooks.monoScriptStatus = [](Object& script) { return static_cast<FakeMonoScript&>(script).status; };
        hooks.monoScriptIsEditorScript = [](Object& script)
        { return static_cast<FakeMonoScript&>(script).editorScript; };
        hooks.behaviourScriptClass = [](const Object& behaviour) -> ManagedClass*
        {
            FakeScriptClass* klass = BehaviourClass(behaviour);
            return klass != nullptr ? klass->AsManaged() : nullptr;
        };
        // Script class and instance class are not told apart here, so both hooks give the same
        // answer.
        hooks.behaviourInstanceClass = hooks.behaviourScriptClass;
        // Goes from the behaviour's class back to the script naming it; 0 means that no registered
        // script does.
        hooks.behaviourScriptInstanceID = [](const Object& behaviour)
        {
            for (FakeMonoScript* script : scripts)
            {
                if (script->scriptClass == BehaviourClass(behaviour))
                    return script->GetInstanceID();
            }
            return 0;
        };
        // A given script takes precedence and klass is then ignored. Without one the class comes
        // straight from klass, and a null klass clears it.
        hooks.setBehaviourScript = [](Object& behaviour, Object* script, ManagedClass* klass)
        {
            static_cast<FakeScriptBehaviour&>(behaviour).scriptClass =
                script != nullptr ? static_cast<FakeMonoScript*>(script)->scriptClass : FakeScriptClass::From(klass);
        };
        hooks.behaviourDestructionStarted = [](const Object& behaviour)
        { return static_cast<const FakeScriptBehaviour&>(behaviour).destructionStarted; };
        hooks.willDestroyScriptObject = [](Object& behaviour)
        { destroyedScriptObjects.push_back(behaviour.GetName()); };
        // The state is allocated here and freed by livenessFinish, so a begun walk must be
        // finished exactly once. The leading int is ignored.
        hooks.livenessBegin = [](int, void (*report)(void**, int, void*), void* userData) {
            return reinterpret_cast<ManagedLivenessState*>(new Liveness{report, userData, {}});
        };
        hooks.livenessFromBehaviour = [](Object& behaviour, ManagedLivenessState* state)
        {
            // Uses find so that a walk adds no empty entries to the table; a behaviour without an
            // entry reports nothing.
            const auto found = behaviourReferences.find(behaviour.GetInstanceID());
            if (found != behaviourReferences.end())
                reinterpret_cast<Liveness*>(state)->Report(found->second);
        };
        hooks.livenessFromStatics = [](ManagedLivenessState* state)
        { reinterpret_cast<Liveness*>(state)->Report(staticReferences); };
        hooks.livenessFinish = [](ManagedLivenessState* state)
        {
            // Held wrappers must be delivered before the state that stores them is deleted. With
            // nothing held, no final report is made.
            Liveness* liveness = reinterpret_cast<Liveness*>(state);
            if (!liveness->held.empty())
                liveness->report(liveness->held.data(), static_cast<int>(liveness->held.size()), liveness->userData);
            delete liveness;
        };
        // The reverse of Liveness::Report: reads the ID at the address that served as the wrapper.
        hooks.wrapperInstanceID = [](void* wrapper) { return *static_cast<int32_t*>(wrapper); };
        return hooks;
    }
};

class PlayerObjectTest : public SceneObjectTest
{
protected:
    // The tables and counters are cleared before the base SetUp, so objects it creates are counted
    // from zero. The hooks go in last, after the services are installed.
    void SetUp() override
    {
        DestroyComponentRequirementMap(nullptr);
        FakeScripting::Reset();
        FakeAssetDeletions::destructed = 0;
        FakeAssetDeletions::recordUnregistrations = false;
        FakeAssetDeletions::destructedAtUnregistration.clear();
        SceneObjectTest::SetUp();
        InstallSceneObjectServices();
        SetScriptComponentHooks(FakeScripting::Hooks());
    }

    void TearDown() override
    {
        // The base teardown runs while the hooks and tables are still in place, so destruction it
        // causes can still reach them. Clearing them first would pull the records from under it.
        SceneObjectTest::TearDown();
        SetScriptComponentHooks(ScriptComponentHooks{});
        DestroyComponentRequirementMap(nullptr);
        FakeScripting::Reset();
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(0, &RegisterPlayerScriptClasses, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(2, &RegisterPlayerComponentClasses, nullptr, nullptr, nullptr);
    }

    // A game object with only a Transform (more components through the rules).
    static Deroz::GameObject* MakeBare(const char* name, const bool active = true)
    {
        return MakeGameObject(name, {}, active);
    }

    // A script class deriving from MonoBehaviour, with its loaded script.
    static FakeScriptClass& MakeScript(const char* name, const char* nameSpace = "")
    {
        // Each class sits in its own heap block, so the returned reference and the script's
        // pointer stay valid as the vector grows. The vector is never emptied, so these records
        // outlive the test.
        static std::vector<std::unique_ptr<FakeScriptClass>> classes;
        classes.push_back(std::make_unique<FakeScriptClass>());
        FakeScriptClass& klass = *classes.back();
        klass.name = name;
        klass.nameSpace = nameSpace;
        // Creating the script needs class 115 to be registered, so this can be called only after
        // SetUp. The class keeps a null parent, which IsSubclassOf treats as deriving from 114.
        FakeMonoScript* script = Create<FakeMonoScript>(FakeMonoScript::kClassID);
        script->name = name;
        script->scriptClass = &klass;
        FakeScripting::scripts.push_back(script);
        return klass;
    }

    // Lists the class IDs in component order and keeps duplicates, so a test can check both order
    // and repetition.
    static std::vector<int32_t> ComponentClasses(const Deroz::GameObject& gameObject)
    {
        std::vector<int32_t> classes;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            classes.push_back(gameObject.GetComponentClassIDAtIndex(i));
        return classes;
    }
};
