/*
 * Turns each way a property can be refused into an EReadError carrying that property's line,
 * keeping this code out of the header's templates.
 */
#include "formfile/PropertySetters.h"

#include <string>

#include "formfile/EReadError.h"
#include "formfile/MessageText.h"

namespace {

const char* KindName(FormValueKind kind) {
  switch (kind) {
    case FormValueKind::kInteger:
      return "a number";
    case FormValueKind::kString:
      return "a string";
    case FormValueKind::kIdentifier:
      return "a name";
    case FormValueKind::kSet:
      // Leaves the switch for the final return, which gives every path a result.
      break;
  }
  return "a set";
}

// Each part is shortened separately, so the result is at most 27 + 1 + 27 = 55 bytes.
std::string FullName(const FormObject& object, const FormProperty& property) {
  return Abbreviated(object.name) + "." + Abbreviated(property.name);
}

}  // namespace

// Apply calls this before the setter, which can then read the field for its kind unchecked.
void CheckKind(FormValueKind needed, const FormObject& object, const FormProperty& property) {
  if (property.value.kind != needed) {
    throw EReadError(property.line, FullName(object, property) + " needs " + KindName(needed) +
                                        ", not " + KindName(property.value.kind));
  }
}

void CheckNotRepeated(const FormObject& object, const FormProperty& property) {
  // Were `property` already in the list, it would match itself here.
  for (const FormProperty& earlier : object.properties) {
    if (earlier.name == property.name) {
      throw EReadError(property.line, FullName(object, property) + " is set twice (first on line " +
                                          std::to_string(earlier.line) + ")");
    }
  }
}

void RaiseUnknownProperty(const FormObject& object, const FormProperty& property) {
  throw EReadError(property.line, Abbreviated(object.name) + " (" + Abbreviated(object.class_name) +
                                      ") has no property " + Quoted(property.name));
}

// Only the message of `error` survives; its type does not.
void RaiseSetterFailure(const FormObject& object, const FormProperty& property,
                        const Exception& error) {
  throw EReadError(property.line, FullName(object, property) + ": " + error.Message());
}
