// Whole resource files as bytes for the sound loaders.
#pragma once

#include <string>

// name is UTF-8; a missing file throws "Missing resourrce!" like every other resource.
std::string ReadResourceBytes(const std::string& name);
