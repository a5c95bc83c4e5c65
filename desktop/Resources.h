#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The data the executable carries: window definitions, pictures, the icon. Nothing is read
// from disk at run time.
class ResourceStore {
 public:
  virtual ~ResourceStore() = default;
  // The bytes stored under `name`; raises an Exception naming it when there is none.
  virtual std::span<const std::byte> Find(std::string_view name) const = 0;
};
