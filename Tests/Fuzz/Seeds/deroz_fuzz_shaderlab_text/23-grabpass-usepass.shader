Shader "Grab" {
SubShader {
  GrabPass { }
  GrabPass { "_Named" Name "grabbed" Tags { "LightMode"="Always" } Tags { "Queue"="Overlay" } }
  UsePass "Other/Shader/PASSNAME"
}
}
