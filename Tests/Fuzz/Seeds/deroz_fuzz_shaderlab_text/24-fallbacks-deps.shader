Shader "Deps" {
SubShader { Pass { } }
Fallback "First"
Fallback "Second", 3
Dependency "BaseMapShader" = "Hidden/Base"
Dependency "AddPass" = "Hidden/Add"
CustomEditor "FirstEditor"
CustomEditor "LastEditor"
}
