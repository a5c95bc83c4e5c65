#pragma once

#include <span>

#include "platform/EmbeddedResources.h"

// The window definition, the built-in picture and the icon, compiled into the executable.
std::span<const EmbeddedFile> AppResourceFiles();
