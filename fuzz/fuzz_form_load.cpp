#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/Unit1.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/Exception.h"
#include "fuzz/FormLoadInput.h"
#include "fuzz/FuzzCheck.h"

// A small valid bitmap, compiled in.
std::span<const EmbeddedFile> FuzzResourceFiles();

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const EmbeddedResources built_in(FuzzResourceFiles());
  TForm1 form(nullptr);
  try {
    LoadFormLoadInput(form, input, built_in.Find("PICTURE"));
  } catch (const Exception&) {
    return 0;
  }
  // A load that succeeds has made every published component, each owned by the form, and
  // nothing else.
  const PublishedMembers published = form.Published();
  for (const PublishedField& field : published.fields) {
    const TComponent* component = form.FindComponent(field.name);
    Require(field.IsBound() && component != nullptr && component->GetOwner() == &form,
            "every published component is made and owned by the form");
  }
  Require(form.GetComponentCount() == static_cast<int>(published.fields.size()),
          "the form owns only what the definition made");
  return 0;
}
