/*
 * Fills the table of class-library types and methods that the engine uses, and runs the callbacks
 * with which other modules build and free their own tables. Set-up runs the create callbacks, then
 * the core table, then the common one, and it may happen more than once. Clean-up goes the other
 * way and also empties both callback lists, so modules must register again before a later set-up
 * can reach them.
 */
#include "Runtime/Mono/CommonScriptingClasses.h"

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
// Both lists are constant-initialised, so they are ready before any dynamic initialiser runs and a
// module may register from one.
constinit CallbackArray<ScriptingClassesCallback> gScriptingClassesCreate;
constinit CallbackArray<ScriptingClassesCallback> gScriptingClassesDestroy;

constexpr const char* kCoreLibrary = "mscorlib.dll";

ScriptingClass RequireSystemClass(const char* name)
{
    return RequireScriptingClass(kCoreLibrary, "System", name);
}

ScriptingClass RequireCollectionsClass(const char* name)
{
    return RequireScriptingClass(kCoreLibrary, "System.Collections", name);
}
} // namespace

void RegisterScriptingClassesCallbacks(const ScriptingClassesCallback create, const ScriptingClassesCallback destroy)
{
    gScriptingClassesCreate.Register(create);
    gScriptingClassesDestroy.Register(destroy);
}

void InitializeCommonScriptingClasses(CommonScriptingClasses& table)
{
    // Runs ahead of the core rebuild, so a create callback cannot count on the core or common
    // table of this set-up.
    gScriptingClassesCreate.Invoke();
    RebuildCoreScriptingClasses();

    // Clears what an earlier set-up left. If the core object class is missing this time,
    // engineImage stays null and does not point to an old image.
    table = CommonScriptingClasses{};
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (core.object != nullptr)
        table.engineImage = ScriptingClassGetImage(core.object);

    table.iEnumerator = RequireCollectionsClass("IEnumerator");
    table.systemObject = RequireSystemClass("Object");
    table.string = RequireSystemClass("String");
    table.int32 = RequireSystemClass("Int32");
    table.floatSingle = RequireSystemClass("Single");
    table.floatDouble = RequireSystemClass("Double");
    table.byteClass = RequireSystemClass("Byte");
    table.charClass = RequireSystemClass("Char");
    table.intPtr = RequireSystemClass("IntPtr");
    table.uInt16 = RequireSystemClass("UInt16");
    table.uInt32 = RequireSystemClass("UInt32");
    table.int16 = RequireSystemClass("Int16");
    table.int64 = RequireSystemClass("Int64");
    table.boolean = RequireSystemClass("Boolean");
    table.multicastDelegate = RequireSystemClass("MulticastDelegate");
    table.hashtable = RequireCollectionsClass("Hashtable");
    table.arrayList = RequireCollectionsClass("ArrayList");
    table.iList = RequireCollectionsClass("IList");
    table.iDictionary = RequireCollectionsClass("IDictionary");
    table.dateTime = RequireSystemClass("DateTime");

    table.iEnumeratorMoveNext = RequireScriptingMethod(kCoreLibrary, "System.Collections", "IEnumerator", "MoveNext");
    table.iEnumeratorGetCurrent =
        RequireScriptingMethod(kCoreLibrary, "System.Collections", "IEnumerator", "get_Current");
    table.iDisposableDispose = RequireScriptingMethod(kCoreLibrary, "System", "IDisposable", "Dispose");

    table.enumClass = RequireSystemClass("Enum");
    // Derived from the entry above and not looked up by name, so it must come after floatSingle; a
    // missing Single leaves it null.
    table.floatSingleArray = table.floatSingle != nullptr ? ScriptingArrayClassOf(table.floatSingle, 1) : nullptr;
}

void CleanupScriptingClassesCallbacks()
{
    ReleaseCoreScriptingClasses();
    // Counts from the number registered down to 1 and uses i - 1, because an unsigned index cannot
    // go below zero. Three callbacks run as 2, 1, 0.
    for (uint32_t i = gScriptingClassesDestroy.GetNumRegistered(); i > 0; --i)
        gScriptingClassesDestroy.GetCallback(i - 1)();
    // Each removal shortens the list, so the front entry is taken until none is left.
    while (gScriptingClassesCreate.GetNumRegistered() > 0)
        gScriptingClassesCreate.Unregister(gScriptingClassesCreate.GetCallback(0));
    while (gScriptingClassesDestroy.GetNumRegistered() > 0)
        gScriptingClassesDestroy.Unregister(gScriptingClassesDestroy.GetCallback(0));
}
