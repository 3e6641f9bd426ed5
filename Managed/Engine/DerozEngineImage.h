#pragma once

struct ManagedImage;

// The engine API's image ("DerozEngine", assembly "DerozEngine.dll"). The
// registration function creates it on first call and registers its classes;
// later parts of the API add their own registration calls here.
ManagedImage* RegisterDerozEngineImage();
ManagedImage* GetDerozEngineImage();
