/*
 * Describes six engine classes to the managed runtime, giving each its name, flags, fields and
 * methods within the image passed in. Each description is one chain of calls that starts from
 * RegisterManagedClass. The text names are written separately from the C++ symbols, so renaming a
 * function does not rename its entry.
 */
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/DerozString.h"
#include "Managed/Engine/Core/StackTraceUtility.h"
#include "Managed/Engine/Core/UnhandledExceptionHandler.h"
#include "Managed/Engine/Objects/Object.h"
#include "Managed/Engine/Objects/ResourceRequest.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAppDomain.h"
#include "Platform/ManagedRuntime/SystemDiagnostics.h"

// The caller supplies the image that all these classes are registered in.
void RegisterDerozEngineScriptingSupportClasses(ManagedImage* image)
{
    using namespace DerozEngine;
    // Passed with each method of the static classes below.
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    // Metadata has no flag for a static class; sealed together with abstract expresses it, as the
    // type can then be neither derived from nor instantiated.
    constexpr uint16_t kStaticClass = kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeAbstract;

    RegisterManagedClass<DerozString>(image, "DerozEngine", "DerozString")
        .Flags(kStaticClass)
        .Method<&DerozString::Format>("Format", kPublicStatic);
    // The static field is registered by the address of its C++ storage, the same variable that
    // SetProjectFolder writes. It is marked private in the metadata, although C++ helpers use it
    // directly.
    RegisterManagedClass<StackTraceUtility>(image, "DerozEngine", "StackTraceUtility")
        .Flags(kStaticClass)
        .StaticField("project_folder", &StackTraceUtility::s_ProjectFolder, TypeOf<System::String*>(),
                     kFieldAttributePrivate | kFieldAttributeStatic)
        .Method<&StackTraceUtility::SetProjectFolder>("SetProjectFolder", kPublicStatic)
        .Method<&StackTraceUtility::ExtractStackTrace>("ExtractStackTrace", kPublicStatic)
        .Method<&StackTraceUtility::ExtractFormattedStackTrace>("ExtractFormattedStackTrace", kPublicStatic)
        .Method<&StackTraceUtility::IsSystemStacktraceType>("IsSystemStacktraceType", kPublicStatic)
        .Method<&StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal",
                                                                        kPublicStatic)
        .Method<&StackTraceUtility::PostprocessStacktrace>("PostprocessStacktrace", kPublicStatic);
    RegisterManagedClass<UnhandledExceptionHandler>(image, "DerozEngine", "UnhandledExceptionHandler")
        .Flags(kStaticClass)
        .Method<&UnhandledExceptionHandler::RegisterUECatcher>("RegisterUECatcher", kPublicStatic)
        .Method<&UnhandledExceptionHandler::HandleUnhandledException>("HandleUnhandledException", kPublicStatic)
        .Method<&UnhandledExceptionHandler::PrintException>("PrintException", kPublicStatic);

    // Properties appear as their accessor methods: width, height and dpi have getters here,
    // sleepTimeout a setter.
    RegisterManagedClass<Screen>(image, "DerozEngine", "Screen")
        .Flags(kStaticClass)
        .Method<&Screen::get_width>("get_width", kPublicStatic)
        .Method<&Screen::get_height>("get_height", kPublicStatic)
        .Method<&Screen::get_dpi>("get_dpi", kPublicStatic)
        .Method<&Screen::set_sleepTimeout>("set_sleepTimeout", kPublicStatic);
    // Load is overloaded, so its bare address would be ambiguous; each cast picks one signature.
    // Both overloads share the name "Load" and differ by their parameters.
    RegisterManagedClass<Resources>(image, "DerozEngine", "Resources")
        .Flags(kStaticClass)
        .Method<static_cast<Object* (*)(System::String*)>(&Resources::Load)>("Load", kPublicStatic)
        .Method<static_cast<Object* (*)(System::String*, System::Type*)>(&Resources::Load)>("Load", kPublicStatic)
        .Method<static_cast<System::ArrayOf<Object*>* (*)(System::String*, System::Type*)>(&Resources::LoadAll)>(
            "LoadAll", kPublicStatic);
    // Unlike the classes above, this one has instances: it names a parent, registers instance
    // fields, and gives get_asset no static flag.
    RegisterManagedClass<ResourceRequest>(image, "DerozEngine", "ResourceRequest")
        .Parent(AsyncOperation::s_Class)
        .Field(DEROZ_FIELD(ResourceRequest, m_Path), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ResourceRequest, m_Type), kFieldAttributePrivate)
        .Method<&ResourceRequest::get_asset>("get_asset");
}
