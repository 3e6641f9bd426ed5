#pragma once

// Registers the object model's process-wide objects with the init/cleanup
// table, in their fixed order: the class registry maps and the instance-ID
// map, the event pool, the built-in message definitions, the scene manager. Also points constant
// strings at the common-string buffer and the transfers' persistent pointers
// at the object model.
void RegisterObjectModelInitCleanup();
