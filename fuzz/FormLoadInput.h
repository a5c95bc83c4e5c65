#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "app/Unit1.h"
#include "desktop/EmbeddedResources.h"
#include "formfile/FormLoader.h"

// An input of fuzz_form_load: a window definition, then optionally the separator and the bytes
// of the picture that the definition may name as 'PICTURE', so that both are fuzzed together.
// The corpus test reads its seeds the same way.
inline constexpr std::string_view kPictureSeparator{"\0PICTURE\0", 9};

// The definition and the picture of `input`, with `built_in_picture` when it brings none.
struct FormLoadInputParts {
  std::string_view definition;
  std::span<const std::byte> picture;
};

inline FormLoadInputParts SplitFormLoadInput(std::string_view input,
                                             std::span<const std::byte> built_in_picture) {
  const std::size_t split = input.find(kPictureSeparator);
  if (split == std::string_view::npos)
    return {input, built_in_picture};
  return {input.substr(0, split),
          std::as_bytes(std::span(input.substr(split + kPictureSeparator.size())))};
}

// Loads `input` into `form` as the program would; the definition is there too, as a resource
// that is not a bitmap. Raises what the loader raises.
inline void LoadFormLoadInput(TForm1& form, std::string_view input,
                              std::span<const std::byte> built_in_picture) {
  const FormLoadInputParts parts = SplitFormLoadInput(input, built_in_picture);
  const EmbeddedFile files[] = {{"PICTURE", parts.picture},
                                {"TFORM1", std::as_bytes(std::span(parts.definition))}};
  const EmbeddedResources resources(files);
  LoadFormDefinition(form, std::as_bytes(std::span(parts.definition)), resources);
}
