sHaDeR "Case" { SUBSHADER { pass { zwrite OFF CULL front } } FALLBACK off }
