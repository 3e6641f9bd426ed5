Shader "Attrs" {
Properties {
  [HideInInspector][PerRendererData] _A ("A", 2D) = "white" {}
  [NoScaleOffset][Normal] _B ("B", 2D) = "bump" {}
  [HDR] _C ("C", Color) = (1,1,1,1)
  [Gamma] _D ("D", Float) = 1
  [sRGB] _E ("E", Vector) = (0,0,0,0)
  [Header(Main Settings)] [Space(10)] [Toggle] _F ("F", Float) = 0
}
SubShader { Pass { } }
}
