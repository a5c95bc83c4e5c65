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

// Loads `input` into `form` as the program would, with `built_in_picture` as 'PICTURE' when the
// input brings none; the definition is there too, as a resource that is not a bitmap. Raises
// what the loader raises.
inline void LoadFormLoadInput(TForm1& form, std::string_view input,
                              std::span<const std::byte> built_in_picture) {
  const std::size_t split = input.find(kPictureSeparator);
  const std::string_view definition = input.substr(0, split);
  const std::span<const std::byte> picture =
      split == std::string_view::npos
          ? built_in_picture
          : std::as_bytes(std::span(input.substr(split + kPictureSeparator.size())));
  const EmbeddedFile files[] = {{"PICTURE", picture},
                                {"TFORM1", std::as_bytes(std::span(definition))}};
  const EmbeddedResources resources(files);
  LoadFormDefinition(form, std::as_bytes(std::span(definition)), resources);
}
