#include "formfile/FormLoader.h"

#include <string>
#include <string_view>

#include "formfile/EReadError.h"
#include "formfile/FormBindings.h"
#include "formfile/FormClasses.h"
#include "formfile/FormParser.h"
#include "formfile/MessageText.h"
#include "formfile/PropertySetters.h"

namespace {

void CheckHoldsNoObjects(const FormObject& object) {
  if (object.children.empty())
    return;
  const FormObject& nested = object.children.front();
  throw EReadError(nested.line, object.name + " (" + object.class_name +
                                    ") cannot contain other objects such as " +
                                    Quoted(nested.name));
}

// The component is owned by the form before anything can fail, so that a failed load leaves
// nothing behind that the form does not destroy.
void CreateComponent(TForm& form, const FormObject& object, const LoadContext& context) {
  const ComponentClass& type = ComponentClassOf(object);
  if (form.FindComponent(object.name) != nullptr) {
    throw EReadError(object.line, "duplicate component name " + Quoted(object.name));
  }
  const PublishedField& field = FieldFor(object, context);
  CheckHoldsNoObjects(object);
  TComponent& component = form.InsertComponent(type.create(form));
  component.SetName(object.name);
  BindField(field, component, object, context);
  type.apply_properties(component, object, context);
}

void CheckRootClass(const TForm& form, const FormObject& root) {
  if (root.class_name != form.ClassName()) {
    throw EReadError(root.line, "the definition is of class " + Quoted(root.class_name) +
                                    ", but the form is a " + std::string(form.ClassName()));
  }
}

std::string_view AsText(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

void LoadFormDefinition(TForm& form, std::span<const std::byte> definition,
                        const ResourceStore& resources) {
  const FormObject root = ParseFormText(AsText(definition));
  CheckRootClass(form, root);
  const PublishedMembers published = form.Published();
  const LoadContext context{resources, published, form.ClassName()};
  form.SetName(root.name);
  ApplyFormProperties(form, root, context);
  for (const FormObject& child : root.children)
    CreateComponent(form, child, context);
  CheckEveryFieldBound(root, context);
}
