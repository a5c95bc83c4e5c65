/*
 * Looks up the names a definition uses in small constant tables and turns them into values of the
 * model. Colours, character sets and font styles share one template that does the search and
 * raises the error; truth values are compared directly. Nothing here holds changing state, so
 * calls may come in any order.
 */
#include "formfile/FormNames.h"

#include "desktop/Exception.h"
#include "formfile/MessageText.h"

namespace {

template <class Value>
struct Named {
  std::string_view name;
  Value value;
};

template <class Value>
Value ValueNamed(std::string_view name, std::span<const Named<Value>> known, const char* what) {
  // The comparison is exact, so case counts: `clbtnface` does not match `clBtnFace`.
  for (const Named<Value>& entry : known) {
    if (entry.name == name)
      return entry.value;
  }
  // `what` only names the kind of thing looked up; the message carries no line number.
  throw Exception(std::string("unknown ") + what + " " + Quoted(name) +
                  " (known: " + NamesOf(known) + ")");
}

constexpr Named<TColor> kColours[] = {
    {"clBtnFace", TColor::clBtnFace},
    {"clWindowText", TColor::clWindowText},
};

// The character sets a font can ask Windows for, with their numbers there.
constexpr Named<std::uint8_t> kCharsets[] = {
    {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", kDefaultCharset},
    {"SYMBOL_CHARSET", 2},        {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},    {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},       {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},
    {"TURKISH_CHARSET", 162},     {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},      {"ARABIC_CHARSET", 178},
    {"BALTIC_CHARSET", 186},      {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},        {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
};

constexpr Named<bool TFontStyles::*> kFontStyles[] = {
    {"fsBold", &TFontStyles::Bold},
    {"fsItalic", &TFontStyles::Italic},
    {"fsUnderline", &TFontStyles::Underline},
    {"fsStrikeOut", &TFontStyles::StrikeOut},
};

}  // namespace

TColor ColourNamed(std::string_view name) {
  return ValueNamed(name, std::span<const Named<TColor>>(kColours), "colour");
}

bool BooleanNamed(std::string_view name) {
  if (name == "True")
    return true;
  if (name == "False")
    return false;
  throw Exception("expected True or False, found " + Quoted(name));
}

std::uint8_t CharsetNamed(std::string_view name) {
  return ValueNamed(name, std::span<const Named<std::uint8_t>>(kCharsets), "character set");
}

TFontStyles FontStylesNamed(const std::vector<std::string>& elements) {
  TFontStyles styles;
  for (const std::string& element : elements) {
    // The lookup yields a pointer to member, and the assignment sets that flag in `styles`. A name
    // listed twice sets the same flag again; an empty list leaves the styles as constructed.
    styles.*ValueNamed(element, std::span<const Named<bool TFontStyles::*>>(kFontStyles),
                       "font style") = true;
  }
  return styles;
}
