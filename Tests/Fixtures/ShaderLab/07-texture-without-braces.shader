Shader "NoBraces" {
Properties {
  _A ("A", 2D) = "white"
  _C ("C", Color) = (1,1,1,1)
}
SubShader { Pass { } }
}
