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

void CheckRootClass(const TForm& form, const FormObject& root) {
  if (root.class_name != form.ClassName()) {
    throw EReadError(root.line, "the definition is of class " + Quoted(root.class_name) +
                                    ", but the form is a " + std::string(form.ClassName()));
  }
}

[[noreturn]] void RaiseNestedObject(const FormObject& object, const FormObject& nested) {
  throw EReadError(nested.line, Abbreviated(object.name) + " (" + Abbreviated(object.class_name) +
                                    ") cannot contain other objects such as " +
                                    Quoted(nested.name));
}

// The component is owned by the form before anything can fail, so that a failed load leaves
// nothing behind that the form does not destroy.
TComponent& CreateComponent(TForm& form, const ComponentClass& type, const FormObject& object,
                            const LoadContext& context) {
  if (form.FindComponent(object.name) != nullptr) {
    throw EReadError(object.line, "duplicate component name " + Quoted(object.name));
  }
  const PublishedField& field = FieldFor(object, context);
  TComponent& component = form.InsertComponent(type.create(form));
  component.SetName(object.name);
  BindField(field, component, object, context);
  return component;
}

// Applies each object and property to the form as the text tells it, so that the first fault
// ends the load before the rest is read. The form is the root object; the components are the
// objects inside it, which hold none of their own.
class FormApplier : public FormTextReader {
 public:
  FormApplier(TForm& form, const LoadContext& context) : form_(form), context_(context) {}

  void BeginObject(const FormObject& object) override {
    ++depth_;
    if (depth_ == 1) {
      CheckRootClass(form_, object);
      form_.SetName(object.name);
      root_ = object;
    } else if (depth_ == 2) {
      type_ = &ComponentClassOf(object);
      component_ = &CreateComponent(form_, *type_, object, context_);
      child_ = object;
    } else {
      RaiseNestedObject(child_, object);
    }
  }

  void Property(const FormProperty& property) override {
    FormObject& object = depth_ == 1 ? root_ : child_;
    if (depth_ == 1)
      ApplyFormProperty(form_, object, property, context_);
    else
      type_->apply_property(*component_, object, property, context_);
    // Only to find a property set twice: the value has been applied.
    object.properties.push_back({property.name, {}, property.line});
  }

  void EndObject() override {
    if (depth_ == 1)
      CheckFormSized(root_);
    else
      CheckSized(child_);
    if (--depth_ == 0)
      CheckEveryFieldBound(root_, context_);
  }

 private:
  TForm& form_;
  const LoadContext& context_;
  int depth_ = 0;
  FormObject root_;
  FormObject child_;
  const ComponentClass* type_ = nullptr;
  TComponent* component_ = nullptr;
};

std::string_view AsText(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

void LoadFormDefinition(TForm& form, std::span<const std::byte> definition,
                        const ResourceStore& resources) {
  const PublishedMembers published = form.Published();
  const LoadContext context{resources, published, form.ClassName()};
  FormApplier applier(form, context);
  ReadFormText(AsText(definition), applier);
}
