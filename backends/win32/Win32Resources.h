#pragma once

#include <windows.h>

#include <cstddef>
#include <span>
#include <string_view>

#include "desktop/Resources.h"

namespace win32_backend {

// The RCDATA resources that the resource compiler put into a module, by name.
class Win32Resources final : public ResourceStore {
 public:
  // The resources of `module`; by default those of the executable.
  explicit Win32Resources(HMODULE module = GetModuleHandleW(nullptr)) : module_(module) {}

  std::span<const std::byte> Find(std::string_view name) const override;

 private:
  HMODULE module_;
};

}  // namespace win32_backend
