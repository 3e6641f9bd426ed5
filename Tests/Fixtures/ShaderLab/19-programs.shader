Shader "Programs" {
SubShader { Pass {
  GpuProgramID 5.9
  Program "vp" { SubProgram "gles3 " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "code"
      Bind "vertex" Vertex Bind "normal" Normal
      Matrix 0 [deroz_MatrixMVP] Vector 4 [_MainTex_ST] Vector 5 [_Color] 3 Float 6 [_Scale] } }
  Program "fp" { SubProgram "gles3 " { "fragment"
      ScalarInt 0 [_I] VectorBool 1 [_B] 2 ScalarHalf 2 [_H] VectorShort 3 [_S] 4 MatrixHalf 4 [_M] 3
      ConstBuffer "Globals" 20 Vector 0 [_InCB] Matrix 16 [_MInCB] BindCB "Globals" 3 BindCB "Globals" 4
      SetBuffer 2 [_Buf] SetTexture 0 [_MainTex] 2D 1 SetTexture 1 [_Cube] Cube SetTexture [_Third] 3D } }
} }
}
