#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/Unit1.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/Exception.h"
#include "formfile/FormLoader.h"
#include "fuzz/FuzzCheck.h"

// A small valid bitmap, compiled in.
std::span<const EmbeddedFile> FuzzResourceFiles();

namespace {

// What follows it in an input is the picture the definition may name as 'PICTURE', so that
// both are fuzzed together; an input without it gets the compiled-in bitmap.
constexpr std::string_view kPictureSeparator{"\0PICTURE\0", 9};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(kPictureSeparator);
  const std::string_view definition = input.substr(0, split);
  static const EmbeddedResources built_in(FuzzResourceFiles());
  const std::span<const std::byte> picture =
      split == std::string_view::npos
          ? built_in.Find("PICTURE")
          : std::as_bytes(std::span(input.substr(split + kPictureSeparator.size())));
  // The definition is there too, as a resource that is not a bitmap.
  const EmbeddedFile files[] = {{"PICTURE", picture},
                                {"TFORM1", std::as_bytes(std::span(definition))}};
  const EmbeddedResources resources(files);

  TForm1 form(nullptr);
  try {
    LoadFormDefinition(form, std::as_bytes(std::span(definition)), resources);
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
