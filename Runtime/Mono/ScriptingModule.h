#pragma once

// What the scripting runtime gives the layers below once the engine runs
// without graphics: the run-on-load methods' invoker, the loading thread's
// attachment, the loop's managed entries, the script components' services
// and loading hooks, the managed garbage's release at exit; removed again
// before the runtime shuts down.
void InstallScriptingPlayerHooks();
void RemoveScriptingPlayerHooks();

class ClassRegistrationList;

// The scripting runtime's classes, for the class list (RegisterAllClasses).
void RegisterScriptingClasses(ClassRegistrationList& list);
// The scripting runtime's internal calls, for the internal-call list (RegisterAllInternalCalls).
void RegisterScriptingInternalCalls();
