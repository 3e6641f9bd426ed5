#pragma once

namespace Deroz
{
class GameObject;
}

namespace ScriptUpdateBench
{
// One of the benchmark scene's scripted game objects (made on first use,
// with the engine's classes and internal calls registered).
Deroz::GameObject& GetSceneGameObject();
} // namespace ScriptUpdateBench
