Shader "Fixed" {
SubShader { Pass {
  Material { Diffuse (1,1,1,1) Ambient [_Amb] Specular (1,1,1) Emission (0,0,0,0) Shininess 0.7 }
  Lighting On SeparateSpecular On ColorMaterial AmbientAndDiffuse
  Color (1, 0, 0, 1) AlphaTest Greater 0.5
  Fog { Mode Exp2 Color (0,0,0,1) Density 0.1 Range 1, 100 }
  SetTexture [_MainTex] { ConstantColor (1,1,1,1) combine texture * primary double, texture * constant }
  SetTexture [_Second] { combine previous lerp(texture) constant, previous alpha quad }
  SetTexture [_Third]
} }
}
