#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/TButton.h"
#include "desktop/TControl.h"

// The colours a window definition can name.
enum class TColor { clBtnFace, clWindowText };

// The character set a font asks for, by its number in the Windows API.
constexpr std::uint8_t kDefaultCharset = 1;

struct TFontStyles {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const TFontStyles&) const = default;
};

struct TFont {
  std::string Name;
  int Height = 0;  // negative: character height in pixels, as the definition records it
  TColor Color = TColor::clWindowText;
  std::uint8_t Charset = kDefaultCharset;
  TFontStyles Style;
};

// A component field of a form that its stored definition fills in by name. `Bind` returns
// false when the component is of a class the field cannot hold.
struct PublishedField {
  std::string_view name;
  std::function<bool(TComponent&)> Bind;
  std::function<bool()> IsBound;
};

// An event handler of a form that its stored definition names.
struct PublishedHandler {
  std::string_view name;
  TNotifyEvent handler;
};

struct PublishedMembers {
  std::vector<PublishedField> fields;
  std::vector<PublishedHandler> handlers;
};

// A field of type `T*` published under `name`.
template <class T>
PublishedField Publish(std::string_view name, T*& field) {
  return {name,
          [&field](TComponent& component) {
            field = dynamic_cast<T*>(&component);
            return field != nullptr;
          },
          [&field] { return field != nullptr; }};
}

// A handler of form `form` published under `name`.
template <class Form>
PublishedHandler Publish(std::string_view name, Form& form, void (Form::*handler)(TObject*)) {
  return {name, [&form, handler](TObject* sender) { (form.*handler)(sender); }};
}

// A window. Its outer position and size are the control's bounds; its components are created
// from the stored definition that bears its class name.
class TForm : public TControl {
 public:
  using TControl::TControl;

  // The class name, under which the stored definition is found.
  virtual std::string_view ClassName() const = 0;
  // What the stored definition may bind to.
  virtual PublishedMembers Published() = 0;

  const std::string& GetCaption() const { return caption_; }
  void SetCaption(std::string caption);
  TColor GetColor() const { return color_; }
  void SetColor(TColor color) { color_ = color; }
  TFont& GetFont() { return font_; }
  const TFont& GetFont() const { return font_; }

  // Recorded by the definition for the screen it was made on; they change nothing here.
  int GetPixelsPerInch() const { return pixels_per_inch_; }
  void SetPixelsPerInch(int pixels_per_inch) { pixels_per_inch_ = pixels_per_inch; }
  int GetTextHeight() const { return text_height_; }
  void SetTextHeight(int text_height) { text_height_ = text_height; }
  bool GetOldCreateOrder() const { return old_create_order_; }
  void SetOldCreateOrder(bool old_create_order) { old_create_order_ = old_create_order; }

 private:
  std::string caption_;
  int pixels_per_inch_ = 96;
  int text_height_ = 13;
  bool old_create_order_ = false;
  TColor color_ = TColor::clBtnFace;
  TFont font_;
};
