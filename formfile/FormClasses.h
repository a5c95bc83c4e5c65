#pragma once

#include <memory>
#include <string_view>

#include "desktop/TComponent.h"
#include "desktop/TForm.h"
#include "formfile/FormTree.h"
#include "formfile/PropertySetters.h"

// A class a definition may create inside a form: how to make one and how to set what the
// definition says of it.
struct ComponentClass {
  std::string_view name;
  std::unique_ptr<TComponent> (*create)(TComponent& owner);
  // `object` holds the properties set before `property`.
  void (*apply_property)(TComponent& component, const FormObject& object,
                         const FormProperty& property, const LoadContext& context);
};

// The class `object` names. Raises an EReadError listing the known ones when it names another.
const ComponentClass& ComponentClassOf(const FormObject& object);

// The form is made by the program before its definition is read, so it has setters but no
// entry: the definition names the program's own subclass.
void ApplyFormProperty(TForm& form, const FormObject& root, const FormProperty& property,
                       const LoadContext& context);

// Raises an EReadError when `object`, a control, at its end, has been given no width or height:
// a control of none would never be seen.
void CheckSized(const FormObject& object);
// The same for the form itself, without which the program would run with nothing to show.
void CheckFormSized(const FormObject& root);
