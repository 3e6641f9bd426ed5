Shader "Props" {
Properties {
  _Color ("Main Color", Color) = (1, 0.5, 0, 1)
  _Tint ("Tint", Color) = (0.2, 0.3, 0.4)
  _Vec ("Vec", Vector) = (1, 2, 3, 4)
  _F ("Float", Float) = -3
  _FV ("Float vector", Float) = (1, 2, 3)
  _I ("Int", Int) = 7
  _R ("Range", Range(-1, 1)) = 0.5
  _Main ("Main", 2D) = "white" {}
  _Vol ("Volume", 3D) = "" {}
  _Env ("Env", Cube) = "grey" {}
  _Rect ("Rect", Rect) = "black" {}
  _Any ("Any", Any) = "" {}
}
SubShader { Pass { } }
}
