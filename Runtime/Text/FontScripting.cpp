#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Text/Font.h"

namespace TextRenderingPrivate
{
// The managed side hears of a rebuilt atlas through DerozEngine.Font's static
// InvokeTextureRebuilt_Internal, called with the font's wrapper.
void Font::InvokeTextureRebuilt()
{
    ScriptingInvocation lookup("DerozEngine.dll", "DerozEngine", "Font", "InvokeTextureRebuilt_Internal");
    if (lookup.method.IsNull())
        return;
    CallMethodWithObjectArgument(lookup.method, this);
}
} // namespace TextRenderingPrivate
