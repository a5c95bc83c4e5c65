/*
 * Looks a resource up by comparing names one after another, so a repeated name yields its first
 * entry.
 */
#include "desktop/EmbeddedResources.h"

#include <string>

#include "desktop/Exception.h"

std::span<const std::byte> EmbeddedResources::Find(std::string_view name) const {
  for (const EmbeddedFile& file : files_) {
    if (file.name == name)
      return file.bytes;
  }
  throw Exception("The program is incomplete: its resource '" + std::string(name) +
                  "' is missing.");
}
