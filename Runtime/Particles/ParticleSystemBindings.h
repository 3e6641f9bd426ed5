#pragma once

// The internal calls of the managed ParticleSystem and its module views
// (emission, shape, colour over lifetime). Registered before the runtime
// starts (RegisterAllInternalCalls).
void RegisterParticleSystemBindings();
