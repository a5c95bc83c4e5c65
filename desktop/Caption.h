#pragma once

#include <string>
#include <string_view>

// A caption as the toolkits must be given it to show it as written: they take a lone '&' as
// marking the next letter an accelerator key, and a doubled one as standing for itself.
template <class Char>
std::basic_string<Char> WithoutAccelerators(std::basic_string_view<Char> caption) {
  std::basic_string<Char> text;
  text.reserve(caption.size());
  for (const Char character : caption) {
    if (character == Char('&'))
      text += Char('&');
    text += character;
  }
  return text;
}
