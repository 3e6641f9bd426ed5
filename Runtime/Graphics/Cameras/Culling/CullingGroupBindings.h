#pragma once

// The scripting side of culling groups: their events delivered to the managed
// "CullingGroup.SendEvents", their handle released through the collector,
// reference transforms resolved; and the native halves of the managed
// group's disposal. Registered before the runtime starts (RegisterAllInternalCalls).
void RegisterCullingGroupBindings();
// Start-up: the services above, the manager's creation and destruction.
void RegisterCullingGroupInitCleanup();
