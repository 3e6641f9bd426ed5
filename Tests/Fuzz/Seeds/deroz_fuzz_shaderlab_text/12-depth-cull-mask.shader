Shader "Depth" {
SubShader {
  Pass { ZTest Always ZWrite [_ZW] Cull [_Cull] ColorMask A AlphaToMask On }
  Pass { ZTest On ColorMask RGB0 AlphaToMask [_A2M] }
  Pass { ZTest Off Cull Off ColorMask Off }
  Pass { ZTest [_ZT] ColorMask [_Mask] Offset -1.5, [_Units] }
}
}
