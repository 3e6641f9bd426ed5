Shader "Between" {
SubShader {
  Pass { }
  ZWrite Off Name "later"
  Pass { }
  Pass { Name "own" }
}
}
