Shader "Blend" {
SubShader {
  Pass { Blend One One }
  Pass { Blend SrcAlpha OneMinusSrcAlpha, One Zero }
  Pass { Blend [_Src] [_Dst] }
  Pass { Blend One One Blend Off }
  Pass { BlendOp RevSub BlendOp Max, [_OpA] }
  Pass { Blend ConstantColor OneMinusConstantAlpha BlendOp LogicalXor }
}
}
