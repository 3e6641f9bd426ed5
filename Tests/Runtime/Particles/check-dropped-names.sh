#!/bin/bash
# Fails when particle code uses a name the particle subsystem replaced by its
# canonical one. Usage: check-dropped-names.sh <source root>
root="${1:-.}"
dropped=(
    ParticleArrays emitAccumulator CollisionEventBuffers ParticleCollisionEvent ParticleMainSettings
    ParticleSystemRuntime emissionSpacing emissionCarry SubEmitRecord SubEmitterSnapshot FreeFrameData
    upperPolynomial lowerPolynomial TwoPieceCubic PiecewiseCubic8 TwoPieceCubicPair PiecewiseCubic8Pair
    splitIntegral BuildPolynomials CanBuildSegmented BuildSegmented FindValueRange FindDoubleIntegralRangeOf
    Random01FromSeed PackedGradient CollisionCache ActiveWindZoneList RenderCallbackArray windSamples
    collisionPlanes ComputeEmitterMatrices PrepareUpdate EmitBatches EmitImmediate SimulateClosedForm
    AssignParticleRaycastBudgets SyncJobs EmitFromSubEmission PrepareOptionalArrays PrepareRenderData
    emitterScale closedFormBlocked raycastBudget
)
pattern="$(IFS='|'; echo "${dropped[*]}")"
found="$(grep -rnwE "$pattern" --include='*.h' --include='*.cpp' \
    "$root/Runtime/Particles" "$root/Tests/Runtime/Particles" "$root/Tests/Support/ParticleTestBed.h" 2>/dev/null)"
found+="$(grep -rnE 'ParticleSystem::KillParticle' --include='*.h' --include='*.cpp' "$root/Runtime/Particles" 2>/dev/null)"
if [ -n "$found" ]; then
    echo "Replaced particle names in use:"
    echo "$found"
    exit 1
fi
echo "No replaced particle names."
