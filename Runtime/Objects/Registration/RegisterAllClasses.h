#pragma once

// The registration lists: one call per entry, in a fixed order. They are
// defined at the top of the include graph (Runtime/Registration/); only
// engine start-up calls them.

// The class list: RegisterClassCallbacks for every engine class; called once,
// immediately before Object::InitializeAllClasses.
void RegisterAllClasses();
// The module list: each engine module's lifecycle callbacks; called once,
// the first time the module lifecycle lists are set up.
void RegisterAllModules();
// The internal-call list: every native function the managed engine API
// resolves by name; called once when the scripting runtime is initialised.
void RegisterAllInternalCalls();
