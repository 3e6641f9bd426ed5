#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Managed/UI/DerozUIImage.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Support/LogCapture.h"
#include "Tests/Support/InternalCallStandIn.h"

// A plain managed object for the pools and the indexed set: equal only to
// itself.
class UITestItem final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() {}
    static UITestItem* New()
    {
        UITestItem* const item = ManagedNew<UITestItem>();
        item->Construct();
        return item;
    }
};

// The toolkit's image on the real runtime, the engine's internal calls (the
// log reaches the console) and the test image "UITestScripts".
class UIManagedTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterAllInternalCallsOnce();
        RegisterDerozUIImage();
        if (UITestItem::s_Class == nullptr)
        {
            ManagedImage* const image = ManagedImageCreate("UITestScripts", "UITestScripts.dll");
            RegisterManagedClass<UITestItem>(image, "", "UITestItem").Method<&UITestItem::Construct>(".ctor");
        }
    }

    static int CountContaining(const LogCapture& log, const std::string& text)
    {
        int count = 0;
        for (const LogCapture::Entry& entry : log.Entries())
            count += entry.text.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};
