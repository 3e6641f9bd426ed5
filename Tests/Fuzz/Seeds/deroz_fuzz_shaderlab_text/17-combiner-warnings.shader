Shader "Combiners" {
SubShader { Pass {
  SetTexture [_A] { combine texture +- previous }
  SetTexture [_B] { combine texture dot3 previous }
  SetTexture [_C] { combine texture dot3rgba previous }
  SetTexture [_D] { combine texture * previous +- primary }
  SetTexture [_E] { combine texture * previous - primary }
  SetTexture [_F] { combine one - texture + previous, one - previous alpha }
  SetTexture [_G] { Matrix [deroz_LightmapMatrix] combine texture }
  SetTexture [_H] { Matrix [_Other] combine texture }
} }
}
