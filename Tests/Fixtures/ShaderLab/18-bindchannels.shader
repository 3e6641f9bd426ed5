Shader "Bind" {
SubShader { Pass {
  BindChannels { Bind "Vertex", vertex Bind "normal", normal Bind "Color", color Bind "texcoord", texcoord0
                 Bind "TEXCOORD1", texcoord1 Bind "tangent", attr4 Bind "vertex", normal Bind "nosuch", texcoord }
} }
}
