#pragma once

#include "Runtime/Core/Containers/LabelledString.h"

// The name of the shader being parsed or prepared, used in messages and as
// the debug label of the programs built meanwhile. Main thread only.
const EngineString& GetCurrentShaderName();
void SetCurrentShaderName(const EngineString& name);

// Saves the current shader name and restores it when the scope ends:
// building another shader changes it.
class CurrentShaderNameScope
{
public:
    CurrentShaderNameScope() : m_Saved(GetCurrentShaderName()) {}
    ~CurrentShaderNameScope() { SetCurrentShaderName(m_Saved); }
    CurrentShaderNameScope(const CurrentShaderNameScope&) = delete;
    CurrentShaderNameScope& operator=(const CurrentShaderNameScope&) = delete;

private:
    EngineString m_Saved;
};
