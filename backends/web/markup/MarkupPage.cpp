// The page's side of the web face (Page.h) written as markup instead of run in a browser: the
// program run at build time with this in place of page/*.js shows its form by writing the form's
// elements (form.html, for index.html) and where they sit and how they look (form.css, for
// page.css) into the working folder. So the page shows the form from its first bytes, at the
// window definition's bounds, captions and font, before the module has loaded; the module then
// takes the same elements over.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/web/FormElementFace.h"
#include "backends/web/Page.h"

namespace {

struct Element {
  std::string tag;
  std::string id;
  std::string text;
  int parent = 0;
  std::vector<int> children;
  int bounds[4] = {0, 0, 0, 0};
  std::string look;
};

// Handle 0 is no element, as in page/elements.js.
std::vector<Element> elements(1);
bool failed = false;

// The room the page keeps around a form shown at its own size, as page/layout.js lays it out:
// centred in the width, as far from the top as from the sides at least.
constexpr int kMargin = 8;

std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

int Add(Element element) {
  elements.push_back(std::move(element));
  const int handle = static_cast<int>(elements.size()) - 1;
  if (elements[handle].parent != 0)
    elements[elements[handle].parent].children.push_back(handle);
  return handle;
}

void WriteElement(std::ostream& html, const Element& element) {
  html << '<' << element.tag << " id=\"" << Escaped(element.id) << '"';
  if (element.tag == "canvas")
    html << " role=\"img\" aria-label=\"No picture\"";
  if (element.tag == "button")
    html << " type=\"button\"";
  html << '>' << Escaped(element.text) << "</" << element.tag << ">\n";
}

void WriteBounds(std::ostream& css, const Element& element) {
  css << '#' << element.id << " {\n  left: " << element.bounds[0]
      << "px;\n  top: " << element.bounds[1] << "px;\n  width: " << element.bounds[2]
      << "px;\n  height: " << element.bounds[3] << "px;\n}\n";
}

// The form at its own size, centred in the width; where the viewport has no room for it, the
// page's layout arranges it for the viewport once the module runs, and before that it is not
// shown and takes no room, so that no scrollbar takes any from the layout's first measure: only
// the progress bar shows, in the middle of the viewport, so that a slow network is no blank page.
void WriteForm(std::ostream& html, std::ostream& css, const Element& form) {
  const int width = form.bounds[2];
  const int height = form.bounds[3];
  html << "<div id=\"" << Escaped(form.id) << "\" class=\"form\" lang=\"ko\">\n";
  for (const int child : form.children)
    WriteElement(html, elements[child]);
  html << "<progress id=\"loading\" aria-label=\"Loading\"></progress>\n</div>";
  css << "\n/* The form as the window definition has it, until the page lays it out. */\n"
      << '#' << form.id << " {\n"
      << "  left: calc(env(safe-area-inset-left, 0px) + max(" << kMargin
      << "px, (100% - env(safe-area-inset-left, 0px) - env(safe-area-inset-right, 0px) - " << width
      << "px) / 2));\n"
      << "  top: calc(env(safe-area-inset-top, 0px) + " << kMargin << "px);\n"
      << "  width: " << width << "px;\n  height: " << height << "px;\n"
      << form.look << "}\n";
  for (const int child : form.children)
    WriteBounds(css, elements[child]);
  css << "#loading {\n  left: " << width / 4 << "px;\n  top: " << height / 2
      << "px;\n  width: " << width / 2 << "px;\n}\n"
      << "@media (max-width: " << width + 2 * kMargin - 1
      << ".98px), (max-height: " << height + 2 * kMargin - 1
      << ".98px) {\n  html[data-program=\"starting\"] #" << form.id << " {\n"
      << "    visibility: hidden;\n    width: 0;\n    height: 0;\n  }\n"
      << "  html[data-program=\"starting\"] #loading {\n    visibility: visible;\n"
      << "    position: fixed;\n    left: 25%;\n    top: 50%;\n    width: 50%;\n  }\n}\n";
}

// The families that the form's font falls back on, for the page's own text to end its lists
// with.
void WriteFallbackFonts(std::ostream& css) {
  css << "\n/* The families that the form's text falls back on, for Hangul. */\n"
      << ":root {\n  --fallback-fonts: " << web_backend::CssFontFamilies("") << ";\n}\n";
}

}  // namespace

extern "C" {

int mirror_gray_make_form(const char* name) {
  return Add({"div", name, "", 0, {}, {}, ""});
}

int mirror_gray_make_canvas(int form, const char* name, void*) {
  return Add({"canvas", name, "", form, {}, {}, ""});
}

int mirror_gray_make_button(int form, const char* name, void*) {
  return Add({"button", name, "", form, {}, {}, ""});
}

void mirror_gray_remove(int) {}

void mirror_gray_place(int element, int left, int top, int width, int height) {
  int* bounds = elements[element].bounds;
  bounds[0] = left;
  bounds[1] = top;
  bounds[2] = width;
  bounds[3] = height;
}

void mirror_gray_set_text(int element, const char* text) {
  elements[element].text = text;
}

void mirror_gray_set_title(const char*) {}

void mirror_gray_set_look(int form, const char* background, const char* text,
                          const char* font_family, int font_pixels, int bold, int italic,
                          int underline, int strike_out) {
  std::ostringstream look;
  std::string lines = underline ? "underline" : "";
  if (strike_out)
    lines += lines.empty() ? "line-through" : " line-through";
  look << "  background-color: " << background << ";\n  color: " << text
       << ";\n  font-family: " << font_family << ";\n  font-size: " << font_pixels
       << "px;\n  font-weight: " << (bold ? "bold" : "normal")
       << ";\n  font-style: " << (italic ? "italic" : "normal")
       << ";\n  text-decoration-line: " << (lines.empty() ? "none" : lines) << ";\n";
  elements[form].look = look.str();
}

void mirror_gray_order_tab_stops(int form, const int* buttons, int count) {
  std::vector<int>& children = elements[form].children;
  for (int i = 0; i < count; ++i) {
    children.erase(std::remove(children.begin(), children.end(), buttons[i]), children.end());
    children.push_back(buttons[i]);
  }
}

int mirror_gray_canvas_device_width(int) {
  return 0;
}

int mirror_gray_canvas_device_height(int) {
  return 0;
}

double mirror_gray_device_ratio() {
  return 1;
}

void mirror_gray_draw(int, const std::uint32_t*, int, int, int) {}

void mirror_gray_run(int form) {
  std::ofstream html("form.html");
  std::ofstream css("form.css");
  WriteFallbackFonts(css);
  WriteForm(html, css, elements[form]);
  if (!html || !css) {
    std::cerr << "The form's markup could not be written into this folder.\n";
    std::exit(1);
  }
}

void mirror_gray_end_loop(void*) {}

void mirror_gray_show_message(const char* text) {
  std::cerr << text << '\n';
  failed = true;
}

void mirror_gray_ended() {
  if (failed)
    std::exit(1);
}
}
