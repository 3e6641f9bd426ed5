#include "Runtime/Mono/CoreScriptingClasses.h"

#include <atomic>
#include <mutex>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace
{
std::atomic<CoreScriptingClasses*> s_CoreClasses{nullptr};
std::mutex s_CoreClassesBuildMutex;

ScriptingClass FindEngineClass(const char* name)
{
    return ScriptingFindClass("DerozEngine.dll", "DerozEngine", name);
}

// Searched in the class and its base classes, any parameter count.
ScriptingMethod FindEngineMethod(ScriptingClass klass, const char* name)
{
    return klass != nullptr ? ScriptingFindMethod(klass, name, -1) : ScriptingMethod{};
}

CoreScriptingClasses* BuildCoreScriptingClasses()
{
    CoreScriptingClasses* const table = NewWithLabel<CoreScriptingClasses>(MemoryLabel::ScriptManager);
    if (table == nullptr)
        return nullptr;
    table->animationCurve = FindEngineClass("AnimationCurve");
    table->bounds = FindEngineClass("Bounds");
    table->color = FindEngineClass("Color");
    table->color32 = FindEngineClass("Color32");
    table->gradient = FindEngineClass("Gradient");
    table->iSerializationCallbackReceiver = FindEngineClass("ISerializationCallbackReceiver");
    table->iSerializationCallbackReceiverOnAfterDeserialize =
        FindEngineMethod(table->iSerializationCallbackReceiver, "OnAfterDeserialize");
    table->iSerializationCallbackReceiverOnBeforeSerialize =
        FindEngineMethod(table->iSerializationCallbackReceiver, "OnBeforeSerialize");
    table->layerMask = FindEngineClass("LayerMask");
    table->matrix4x4 = FindEngineClass("Matrix4x4");
    table->monoBehaviour = FindEngineClass("MonoBehaviour");
    table->object = FindEngineClass("Object");
    table->quaternion = FindEngineClass("Quaternion");
    table->rect = FindEngineClass("Rect");
    table->rectOffset = FindEngineClass("RectOffset");
    table->scriptableObject = FindEngineClass("ScriptableObject");
    table->serializeField = FindEngineClass("SerializeField");
    table->serializePrivateVariables = FindEngineClass("SerializePrivateVariables");
    table->vector2 = FindEngineClass("Vector2");
    table->vector3 = FindEngineClass("Vector3");
    table->vector4 = FindEngineClass("Vector4");
    return table;
}
} // namespace

const CoreScriptingClasses& GetCoreScriptingClasses()
{
    if (const CoreScriptingClasses* const table = s_CoreClasses.load(std::memory_order_acquire))
        return *table;
    std::lock_guard<std::mutex> lock(s_CoreClassesBuildMutex);
    if (s_CoreClasses.load(std::memory_order_relaxed) == nullptr)
        s_CoreClasses.store(BuildCoreScriptingClasses(), std::memory_order_release);
    static const CoreScriptingClasses kEmpty{};
    const CoreScriptingClasses* const table = s_CoreClasses.load(std::memory_order_relaxed);
    return table != nullptr ? *table : kEmpty;
}

void RebuildCoreScriptingClasses()
{
    std::lock_guard<std::mutex> lock(s_CoreClassesBuildMutex);
    CoreScriptingClasses* const previous = s_CoreClasses.exchange(BuildCoreScriptingClasses());
    DeleteWithLabel(previous, MemoryLabel::ScriptManager);
}
