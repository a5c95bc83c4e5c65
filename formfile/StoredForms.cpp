/*
 * Turns a form's class name into a resource name and hands that resource's bytes to the loader,
 * along with the store itself.
 */
#include "formfile/StoredForms.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "desktop/TForm.h"
#include "formfile/FormLoader.h"

namespace {

std::string ResourceNameOf(std::string_view class_name) {
  std::string name(class_name);
  // TForm1 becomes TFORM1; unsigned char keeps negative values from toupper, where they are
  // undefined.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

}  // namespace

void StoredForms::ReadForm(TForm& form) const {
  LoadFormDefinition(form, resources_.Find(ResourceNameOf(form.ClassName())), resources_);
}
