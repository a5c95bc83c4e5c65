#include "formfile/FormBindings.h"

#include <string>

#include "desktop/Exception.h"
#include "formfile/EReadError.h"
#include "formfile/MessageText.h"

// The result refers to an entry of the published list, so it is valid only while that list stays
// unchanged.
const PublishedField& FieldFor(const FormObject& object, const LoadContext& context) {
  for (const PublishedField& field : context.published.fields) {
    if (field.name == object.name)
      return field;
  }
  throw EReadError(object.line, "the form " + std::string(context.form_class) +
                                    " has no published field " + Quoted(object.name));
}

void BindField(const PublishedField& field, TComponent& component, const FormObject& object,
               const LoadContext& context) {
  if (!field.Bind(component)) {
    throw EReadError(object.line, "the published field " + Quoted(object.name) + " of " +
                                      std::string(context.form_class) + " cannot hold a " +
                                      Abbreviated(object.class_name));
  }
}

void CheckEveryFieldBound(const FormObject& root, const LoadContext& context) {
  for (const PublishedField& field : context.published.fields) {
    if (!field.IsBound()) {
      // No object exists to blame for a missing field, so the error carries the line of the form
      // itself.
      throw EReadError(root.line, "the definition never creates the published field " +
                                      Quoted(field.name) + " of " +
                                      std::string(context.form_class));
    }
  }
}

const TNotifyEvent& HandlerNamed(std::string_view name, const LoadContext& context) {
  for (const PublishedHandler& handler : context.published.handlers) {
    if (handler.name == name)
      return handler.handler;
  }
  // Only a name is known here, not a line, hence the plain Exception instead of an EReadError.
  throw Exception("the form " + std::string(context.form_class) + " has no published handler " +
                  Quoted(name));
}
