#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// Installs what the layers below need of script components, their scripts and
// their managed classes: the component rules' and the unused-asset
// collector's script hooks, the creation of game objects and components for
// scripts, and the binding of cloned script components to their source's
// script. The start-up calls it once the scripting runtime is up; tests that
// drive these paths install it themselves.
void InstallScriptComponentServices();
// Clears the same hooks (shutdown, tests).
void UninstallScriptComponentServices();

// The components a script class requires: the managed array of System.Type
// that AttributeHelperEngine.GetRequiredComponents returns for the class, or
// null (an exception is logged and gives null).
ScriptingArray ScriptingGetRequiredComponents(ScriptingClass klass);
