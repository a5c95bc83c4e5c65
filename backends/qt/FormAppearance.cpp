#include "backends/qt/FormAppearance.h"

#include <cstdlib>

#include "backends/qt/QtText.h"

namespace qt_backend {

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
  result.setBold(font.Style.Bold);
  result.setItalic(font.Style.Italic);
  result.setUnderline(font.Style.Underline);
  result.setStrikeOut(font.Style.StrikeOut);
  return result;
}

}  // namespace qt_backend
