#include "backends/web/FormElementFace.h"

#include <string>

#include "backends/web/ElementFace.h"
#include "backends/web/Page.h"
#include "desktop/RealizeForm.h"

namespace web_backend {

namespace {

// The frame that Windows draws around a sizeable window with a caption at 96 DPI, which the
// stored outer size includes: the page shows only the client area inside it.
constexpr int kFrameWidth = 4 + 4;
constexpr int kFrameHeight = 23 + 4;

const char* CssColour(TColor colour) {
  switch (colour) {
    case TColor::clWindowText:
      return "ButtonText";
    case TColor::clBtnFace:
      break;
  }
  return "ButtonFace";
}

// No font is downloaded: the first family of the list that the visitor's system has shows the
// Latin letters, and the browser takes each Hangul letter from the first one that has it, on
// Windows, macOS and iOS, Linux and Android in that order. MS Sans Serif is a bitmap face of a
// few sizes; its scalable successor has its metrics.
std::string CssFontFamily(const std::string& name) {
  const std::string first = name == "MS Sans Serif" ? "Microsoft Sans Serif" : name;
  return "\"" + first +
         "\", Tahoma, \"Malgun Gothic\", \"Apple SD Gothic Neo\", \"Noto Sans CJK KR\", "
         "\"Noto Sans KR\", NanumGothic, sans-serif";
}

int Element(const TControl& control) {
  const auto* face = dynamic_cast<const ElementFace*>(control.GetFace());
  if (face == nullptr)
    throw NotRealizedError(control);
  return face->Handle();
}

}  // namespace

FormElementFace::FormElementFace(const TForm& form, EventGuard& guard)
    : ElementFace(form, mirror_gray_make_form(form.GetName().c_str())),
      form_(form),
      guard_(guard) {}

void FormElementFace::BoundsChanged() {
  mirror_gray_place(Handle(), 0, 0, form_.GetWidth() - kFrameWidth,
                    form_.GetHeight() - kFrameHeight);
}

void FormElementFace::ContentChanged() {
  mirror_gray_set_title(form_.GetCaption().c_str());
  const TFont& font = form_.GetFont();
  // A negative height is the character height in pixels, which CSS calls the font size.
  const int pixels = font.Height < 0 ? -font.Height : font.Height;
  mirror_gray_set_look(Handle(), CssColour(form_.GetColor()), CssColour(font.Color),
                       CssFontFamily(font.Name).c_str(), pixels, font.Style.Bold, font.Style.Italic,
                       font.Style.Underline, font.Style.StrikeOut);
}

void FormElementFace::OrderTabStops(const std::vector<const TControl*>& stops) {
  std::vector<int> elements;
  elements.reserve(stops.size());
  for (const TControl* stop : stops)
    elements.push_back(Element(*stop));
  mirror_gray_order_tab_stops(Handle(), elements.data(), static_cast<int>(elements.size()));
}

}  // namespace web_backend
