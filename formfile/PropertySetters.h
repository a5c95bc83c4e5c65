#pragma once

#include <span>
#include <string_view>

#include "desktop/Exception.h"
#include "desktop/Resources.h"
#include "desktop/TForm.h"
#include "formfile/FormTree.h"

// What a property's setter may need besides its value.
struct LoadContext {
  const ResourceStore& resources;
  const PublishedMembers& published;
  std::string_view form_class;
};

struct Setting {
  const FormValue& value;
  const LoadContext& context;
};

// Sets one property of a `Target`. A setter raises an Exception saying what is wrong with the
// value; the line and the property's full name are added for it.
template <class Target>
struct PropertySetter {
  std::string_view name;
  FormValueKind kind;
  void (*set)(Target& target, const Setting& setting);
};

template <class Target>
using SetterTable = std::span<const PropertySetter<Target>>;

// The checks and messages that do not depend on the target's class.
void CheckKind(FormValueKind needed, const FormObject& object, const FormProperty& property);
// `object` holds the properties set before `property`.
void CheckNotRepeated(const FormObject& object, const FormProperty& property);
[[noreturn]] void RaiseUnknownProperty(const FormObject& object, const FormProperty& property);
[[noreturn]] void RaiseSetterFailure(const FormObject& object, const FormProperty& property,
                                     const Exception& error);

template <class Target>
const PropertySetter<Target>* FindSetter(SetterTable<Target> table, std::string_view name) {
  for (const PropertySetter<Target>& setter : table) {
    if (setter.name == name)
      return &setter;
  }
  return nullptr;
}

// Running out of memory is no fault of the definition and keeps its own kind.
template <class Target>
void Apply(const PropertySetter<Target>& setter, Target& target, const FormObject& object,
           const FormProperty& property, const LoadContext& context) {
  CheckKind(setter.kind, object, property);
  try {
    setter.set(target, Setting{property.value, context});
  } catch (const EOutOfMemory&) {
    throw;
  } catch (const Exception& error) {
    RaiseSetterFailure(object, property, error);
  }
}

// Sets `property` of `object` on `target`, by the setter of its own class or else by the one it
// inherits from `Base`; `object` holds the properties set before it. Raises an EReadError
// saying what and where.
template <class Target, class Base>
void ApplyProperty(Target& target, const FormObject& object, const FormProperty& property,
                   SetterTable<Target> own, SetterTable<Base> inherited,
                   const LoadContext& context) {
  const PropertySetter<Target>* own_setter = FindSetter(own, property.name);
  const PropertySetter<Base>* inherited_setter = FindSetter(inherited, property.name);
  if (own_setter == nullptr && inherited_setter == nullptr)
    RaiseUnknownProperty(object, property);
  CheckNotRepeated(object, property);
  if (own_setter != nullptr) {
    Apply(*own_setter, target, object, property, context);
  } else {
    Apply<Base>(*inherited_setter, target, object, property, context);
  }
}
