#pragma once

#include "desktop/TComponent.h"
#include "desktop/TForm.h"
#include "formfile/FormTree.h"
#include "formfile/PropertySetters.h"

// How a definition's objects and events meet the form's published members. Each raises an
// EReadError, or for a handler an Exception that the property's setter reports, naming the
// member that is missing or of the wrong kind.

// The published field named like `object`.
const PublishedField& FieldFor(const FormObject& object, const LoadContext& context);
// Makes `field` point at `component`, which the definition made of `object`.
void BindField(const PublishedField& field, TComponent& component, const FormObject& object,
               const LoadContext& context);
// Every published field must have been filled in by the definition.
void CheckEveryFieldBound(const FormObject& root, const LoadContext& context);
// The published handler `name`.
const TNotifyEvent& HandlerNamed(std::string_view name, const LoadContext& context);
