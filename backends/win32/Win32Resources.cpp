#include "backends/win32/Win32Resources.h"

#include <string>

#include "backends/win32/Win32Text.h"
#include "desktop/Exception.h"

namespace win32_backend {

std::span<const std::byte> Win32Resources::Find(std::string_view name) const {
  HRSRC found = FindResourceW(module_, Utf16(name).c_str(), RT_RCDATA);
  if (found == nullptr) {
    throw Exception("The program is incomplete: its resource '" + std::string(name) +
                    "' is missing.");
  }
  // A module's resources stay mapped as long as the module is loaded; nothing is to be freed.
  HGLOBAL loaded = LoadResource(module_, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr)
    ThrowLastError("Windows could not read the program's resource '" + std::string(name) + "'");
  return {static_cast<const std::byte*>(bytes), SizeofResource(module_, found)};
}

}  // namespace win32_backend
