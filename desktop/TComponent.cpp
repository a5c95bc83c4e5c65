/*
 * Keeps child components in the order they were inserted and finds them by name with a linear
 * search.
 */
#include "desktop/TComponent.h"

TComponent& TComponent::InsertComponent(std::unique_ptr<TComponent> child) {
  components_.push_back(std::move(child));
  return *components_.back();
}

// Looks at direct children only. Of two children with the same name the one inserted first is
// found; without a match the result is null.
TComponent* TComponent::FindComponent(std::string_view name) const {
  for (const auto& component : components_) {
    if (component->GetName() == name)
      return component.get();
  }
  return nullptr;
}
