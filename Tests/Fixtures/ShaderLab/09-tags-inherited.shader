Shader "Tags" {
SubShader { Tags { "Queue"="Transparent" "RenderType"="Fade" }
  Pass { Tags { "Queue"="Geometry" "LightMode"="ForwardBase" "LightMode"="ForwardAdd" } }
  Tags { "IgnoreProjector"="True" }
  Pass { Tags { IgnoreProjector=No Custom=Value } }
}
}
