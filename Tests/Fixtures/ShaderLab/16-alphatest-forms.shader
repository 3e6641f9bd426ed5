Shader "AlphaTest" {
SubShader {
  Pass { AlphaTest On 0.3 }
  Pass { AlphaTest Off }
  Pass { AlphaTest [_Func] [_Ref] }
}
}
