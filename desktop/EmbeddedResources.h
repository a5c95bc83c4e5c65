/*
 * Serves resources from a table that the caller owns: only views are held, so table, names and
 * bytes must outlive the store.
 */
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "desktop/Resources.h"

// A file compiled into the executable as bytes.
struct EmbeddedFile {
  std::string_view name;
  std::span<const std::byte> bytes;
};

class EmbeddedResources : public ResourceStore {
 public:
  explicit EmbeddedResources(std::span<const EmbeddedFile> files) : files_(files) {}
  std::span<const std::byte> Find(std::string_view name) const override;

 private:
  std::span<const EmbeddedFile> files_;
};
