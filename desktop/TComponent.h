#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The common root of everything that can send an event.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// A named part of the program that owns the components inserted into it.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner) : owner_(owner) {}

  TComponent* GetOwner() const { return owner_; }
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // This component owns `child` from now on; the reference stays valid as long as it does.
  TComponent& InsertComponent(std::unique_ptr<TComponent> child);
  int GetComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent& GetComponent(int index) const { return *components_.at(index); }
  TComponent* FindComponent(std::string_view name) const;

 protected:
  // Lets a derived owner release its children while its own parts still exist.
  void DestroyComponents() { components_.clear(); }

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<std::unique_ptr<TComponent>> components_;
};
