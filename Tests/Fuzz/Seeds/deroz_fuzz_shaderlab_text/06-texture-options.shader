Shader "TexOpts" {
Properties {
  _A ("A", 2D) = "white" { TexGen CubeReflect }
  _B ("B", 2D) = "white" { LightmapMode 2D }
  _C ("C", Cube) = "" { Matrix [_Rot] }
}
SubShader { Pass { } }
}
