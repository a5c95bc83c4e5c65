#pragma once

#include <span>

#include "desktop/EmbeddedResources.h"

// The window definition, the built-in picture and the icon, compiled into the executable.
std::span<const EmbeddedFile> AppResourceFiles();
