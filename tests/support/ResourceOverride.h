/*
 * Answers a lookup from its own replacements first and passes other names on to the base store.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "desktop/Resources.h"

// The program's own resources with some replaced, to start it with another definition.
class ResourceOverride : public ResourceStore {
 public:
  explicit ResourceOverride(const ResourceStore& base) : base_(base) {}

  void Replace(std::string name, std::string bytes) {
    replaced_[std::move(name)] = std::move(bytes);
  }

  // The span views the string in the map, so replacing that name again or destroying this object
  // ends its use.
  std::span<const std::byte> Find(std::string_view name) const override {
    const auto found = replaced_.find(std::string(name));
    if (found == replaced_.end())
      return base_.Find(name);
    return std::as_bytes(std::span(found->second));
  }

 private:
  // Not owned: the base store must outlive this object.
  const ResourceStore& base_;
  std::map<std::string, std::string> replaced_;
};
