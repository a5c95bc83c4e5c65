#pragma once

#include "desktop/FormReader.h"
#include "desktop/Resources.h"

// The window definitions that the executable carries, each stored under the upper-case name of
// its class, as resource names are.
class StoredForms final : public FormReader {
 public:
  explicit StoredForms(const ResourceStore& resources) : resources_(resources) {}
  void ReadForm(TForm& form) const override;

 private:
  const ResourceStore& resources_;
};
