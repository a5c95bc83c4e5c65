#include "platform/qt/FormAppearance.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/qt/QtText.h"

namespace {

bool HasStyle(const TFont& font, std::string_view style) {
  return std::find(font.Style.begin(), font.Style.end(), style) != font.Style.end();
}

}  // namespace

QPalette::ColorRole RoleOf(TColor color) {
  switch (color) {
    case TColor::clWindowText:
      return QPalette::WindowText;
    case TColor::clBtnFace:
      break;
  }
  return QPalette::Button;
}

QFont FontOf(const TFont& font) {
  QFont result;
  if (!font.Name.empty())
    result.setFamily(ToQString(font.Name));
  // A negative height is the characters' own; a positive one includes the leading above them,
  // which Qt cannot ask for, so both become the nearest request Qt has.
  if (font.Height != 0)
    result.setPixelSize(std::abs(font.Height));
  result.setBold(HasStyle(font, "fsBold"));
  result.setItalic(HasStyle(font, "fsItalic"));
  result.setUnderline(HasStyle(font, "fsUnderline"));
  result.setStrikeOut(HasStyle(font, "fsStrikeOut"));
  return result;
}
