#include "backends/web/FormElementFace.h"

#include <string>
#include <string_view>

#include "backends/web/ElementFace.h"
#include "backends/web/Page.h"
#include "desktop/FallbackFonts.h"
#include "desktop/ModelFrame.h"
#include "desktop/RealizeForm.h"

namespace web_backend {

namespace {

const char* CssColour(TColor colour) {
  switch (colour) {
    case TColor::clWindowText:
      return "ButtonText";
    case TColor::clBtnFace:
      break;
  }
  return "ButtonFace";
}

// A family's name as a CSS string, which a name with a quote or a backslash in it cannot end.
std::string CssString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::string CssFontFamilies(std::string_view first) {
  std::string families;
  if (!first.empty())
    families = CssString(first) + ", ";
  for (const std::string_view fallback : kFallbackFonts)
    families += CssString(fallback) + ", ";
  return families + "sans-serif";
}

FormElementFace::FormElementFace(const TForm& form, EventGuard& guard)
    : ElementFace(form, mirror_gray_make_form(form.GetName().c_str())),
      form_(form),
      guard_(guard) {}

void FormElementFace::BoundsChanged() {
  Place(0, 0, form_.GetWidth() - kModelFrame.Width(), form_.GetHeight() - kModelFrame.Height());
}

void FormElementFace::ContentChanged() {
  mirror_gray_set_title(form_.GetCaption().c_str());
  const TFont& font = form_.GetFont();
  // A negative height is the character height in pixels, which CSS calls the font size.
  const int pixels = font.Height < 0 ? -font.Height : font.Height;
  // No font is downloaded. MS Sans Serif is a bitmap face of a few sizes; its scalable successor
  // has its metrics.
  const std::string_view name =
      font.Name == "MS Sans Serif" ? "Microsoft Sans Serif" : std::string_view(font.Name);
  mirror_gray_set_look(Handle(), CssColour(form_.GetColor()), CssColour(font.Color),
                       CssFontFamilies(name).c_str(), pixels, font.Style.Bold, font.Style.Italic,
                       font.Style.Underline, font.Style.StrikeOut);
}

void FormElementFace::OrderTabStops(const std::vector<const TControl*>& stops) {
  std::vector<int> elements;
  elements.reserve(stops.size());
  for (const TControl* stop : stops)
    elements.push_back(FaceOf<const ElementFace>(*stop).Handle());
  mirror_gray_order_tab_stops(Handle(), elements.data(), static_cast<int>(elements.size()));
}

}  // namespace web_backend
