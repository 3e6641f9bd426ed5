#pragma once

#include "Managed/UI/Graphics/MaskInterfaces.h"
#include "Managed/UI/IndexedSet.h"

namespace DerozEngine::UI
{
// The enabled rectangular clippers; the canvas update registry lets each
// clip once a frame. Created on first use, never destroyed. Main thread only.
class ClipperRegistry final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct();
    static ClipperRegistry* get_instance();

    // Every clipper, in set order.
    void Cull();
    // Null: nothing. A clipper is registered once.
    static void Register(IClipper* c);
    static void Unregister(IClipper* c);

    // Registered fields, in declaration order.
    IndexedSet<IClipper*>* m_Clippers;

    static ClipperRegistry* s_Instance;
};
} // namespace DerozEngine::UI
