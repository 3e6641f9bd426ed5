#pragma once

// The internal calls of the managed DerozEngine.Cloud.Service.CloudService.
void RegisterCloudServiceBindings();
