Shader "Stencil" {
SubShader { Pass {
  Stencil { Ref 2 ReadMask [_RM] WriteMask 15 Comp Equal Pass Replace Fail Keep ZFail DecrWrap
            CompFront Less PassFront IncrSat FailFront Zero ZFailFront Invert
            CompBack [_CB] PassBack [_PB] FailBack DecrSat ZFailBack IncrWrap }
} }
}
