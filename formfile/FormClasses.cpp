#include "formfile/FormClasses.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>

#include "desktop/Exception.h"
#include "desktop/ModelFrame.h"
#include "desktop/TButton.h"
#include "desktop/TImage.h"
#include "formfile/BmpReader.h"
#include "formfile/EReadError.h"
#include "formfile/FormBindings.h"
#include "formfile/FormNames.h"
#include "formfile/MessageText.h"

namespace {

// The program's resources have short names; a longer one names none of them, and the store's
// message would quote it whole.
constexpr std::size_t kMaxResourceName = 255;

void LoadPicture(TImage& image, std::string_view resource, const ResourceStore& resources) {
  if (resource.size() > kMaxResourceName) {
    throw Exception("the name " + Quoted(resource) +
                    " is longer than a resource's can be (at most " +
                    std::to_string(kMaxResourceName) + " bytes)");
  }
  const std::span<const std::byte> bytes = resources.Find(resource);
  try {
    LoadBitmapFromBmp(image.GetPicture().GetBitmap(), bytes);
  } catch (const EInvalidGraphic& error) {
    throw Exception("the resource " + Quoted(resource) +
                    " is not a valid bitmap: " + error.Message());
  }
}

// The window systems' coordinates are 16-bit; past them a face, adding a place and a size, could
// overflow an int.
constexpr int kScreenLimit = 32767;

// A character taller than this fills a screen; the faces' font engines cache each glyph as a
// picture of its size, and Qt draws boxes where the size is absurd. A negative height is the
// characters' own, a positive one includes the leading above them; zero is no size at all.
constexpr int kMaxFontHeight = 1000;

// The densest screens are a few hundred dots per inch; zero or less would make a scaling by it
// divide by nothing or turn the window round.
constexpr int kMaxPixelsPerInch = 2400;

// A place in the order Tab visits the buttons: 16 bits are room for any form's, and below 0 is no
// place at all.
constexpr int kMaxTabOrder = 32767;

// The name Windows asks its fonts for holds 31 UTF-16 units and its end; refused here, a longer
// one fails alike on every face, not only on Windows.
constexpr std::size_t kMaxFontNameUnits = 31;

std::string RangeText(int low, int high) {
  return "(" + std::to_string(low) + " to " + std::to_string(high) + ")";
}

int Place(const Setting& setting) {
  const int place = setting.value.integer;
  if (place < -kScreenLimit || place > kScreenLimit)
    throw Exception(std::to_string(place) + " is off any screen " +
                    RangeText(-kScreenLimit, kScreenLimit));
  return place;
}

// Below 0 the control refuses it itself.
int Extent(const Setting& setting) {
  const int extent = setting.value.integer;
  if (extent > kScreenLimit) {
    throw Exception(std::to_string(extent) + " is larger than any screen (at most " +
                    std::to_string(kScreenLimit) + ")");
  }
  if (extent == 0)
    throw Exception("0 would leave nothing to see (at least 1)");
  return extent;
}

// A form's stored size includes its frame: one no bigger leaves no client area inside it.
constexpr int kLeastFormWidth = kModelFrame.Width() + 1;
constexpr int kLeastFormHeight = kModelFrame.Height() + 1;

int FormExtent(const Setting& setting, int least) {
  const int extent = setting.value.integer;
  if (extent < least) {
    throw Exception(std::to_string(extent) +
                    " leaves no room inside the window's frame (at least " + std::to_string(least) +
                    ")");
  }
  return Extent(setting);
}

int InRange(const Setting& setting, int low, int high, std::string_view what) {
  const int value = setting.value.integer;
  if (value < low || value > high)
    throw Exception(std::to_string(value) + " is no " + std::string(what) + " " +
                    RangeText(low, high));
  return value;
}

int FontHeight(const Setting& setting) {
  const int height = setting.value.integer;
  if (height == 0 || height < -kMaxFontHeight || height > kMaxFontHeight) {
    throw Exception(std::to_string(height) + " is no font height (" +
                    std::to_string(-kMaxFontHeight) + " to -1, or 1 to " +
                    std::to_string(kMaxFontHeight) + ")");
  }
  return height;
}

// UTF-16 needs two units for a character of four UTF-8 bytes, one for any other.
std::size_t Utf16Units(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    units += (byte & 0xC0) == 0x80 ? 0 : byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

const std::string& FontName(const Setting& setting) {
  const std::string& name = setting.value.text;
  if (Utf16Units(name) > kMaxFontNameUnits) {
    throw Exception(Quoted(name) + " is longer than a font's name can be (at most " +
                    std::to_string(kMaxFontNameUnits) + " UTF-16 units)");
  }
  return name;
}

// Every control has a place and a size; the class tables add what is their own.
const PropertySetter<TControl> kControlSetters[] = {
    {"Left", FormValueKind::kInteger,
     [](TControl& control, const Setting& setting) { control.SetLeft(Place(setting)); }},
    {"Top", FormValueKind::kInteger,
     [](TControl& control, const Setting& setting) { control.SetTop(Place(setting)); }},
    {"Width", FormValueKind::kInteger,
     [](TControl& control, const Setting& setting) { control.SetWidth(Extent(setting)); }},
    {"Height", FormValueKind::kInteger,
     [](TControl& control, const Setting& setting) { control.SetHeight(Extent(setting)); }},
};

const PropertySetter<TForm> kFormSetters[] = {
    {"Width", FormValueKind::kInteger,
     [](TForm& form, const Setting& setting) {
       form.SetWidth(FormExtent(setting, kLeastFormWidth));
     }},
    {"Height", FormValueKind::kInteger,
     [](TForm& form, const Setting& setting) {
       form.SetHeight(FormExtent(setting, kLeastFormHeight));
     }},
    {"Caption", FormValueKind::kString,
     [](TForm& form, const Setting& setting) { form.SetCaption(setting.value.text); }},
    {"Color", FormValueKind::kIdentifier,
     [](TForm& form, const Setting& setting) { form.SetColor(ColourNamed(setting.value.text)); }},
    {"Font.Charset", FormValueKind::kIdentifier,
     [](TForm& form, const Setting& setting) {
       form.GetFont().Charset = CharsetNamed(setting.value.text);
     }},
    {"Font.Color", FormValueKind::kIdentifier,
     [](TForm& form, const Setting& setting) {
       form.GetFont().Color = ColourNamed(setting.value.text);
     }},
    {"Font.Height", FormValueKind::kInteger,
     [](TForm& form, const Setting& setting) { form.GetFont().Height = FontHeight(setting); }},
    {"Font.Name", FormValueKind::kString,
     [](TForm& form, const Setting& setting) { form.GetFont().Name = FontName(setting); }},
    {"Font.Style", FormValueKind::kSet,
     [](TForm& form, const Setting& setting) {
       form.GetFont().Style = FontStylesNamed(setting.value.elements);
     }},
    {"OldCreateOrder", FormValueKind::kIdentifier,
     [](TForm& form, const Setting& setting) {
       form.SetOldCreateOrder(BooleanNamed(setting.value.text));
     }},
    {"PixelsPerInch", FormValueKind::kInteger,
     [](TForm& form, const Setting& setting) {
       form.SetPixelsPerInch(InRange(setting, 1, kMaxPixelsPerInch, "number of pixels per inch"));
     }},
    {"TextHeight", FormValueKind::kInteger,
     [](TForm& form, const Setting& setting) {
       form.SetTextHeight(InRange(setting, 1, kMaxFontHeight, "text height"));
     }},
};

const PropertySetter<TImage> kImageSetters[] = {
    {"Picture.Resource", FormValueKind::kString,
     [](TImage& image, const Setting& setting) {
       // Loads the bitmap at once. The bitmap takes the size stored in the file, while the control
       // keeps its own Width and Height.
       LoadPicture(image, setting.value.text, setting.context.resources);
     }},
};

const PropertySetter<TButton> kButtonSetters[] = {
    {"Caption", FormValueKind::kString,
     [](TButton& button, const Setting& setting) { button.SetCaption(setting.value.text); }},
    {"TabOrder", FormValueKind::kInteger,
     [](TButton& button, const Setting& setting) {
       button.SetTabOrder(InRange(setting, 0, kMaxTabOrder, "place in the tab order"));
     }},
    {"OnClick", FormValueKind::kIdentifier,
     [](TButton& button, const Setting& setting) {
       // The button gets its own copy of the handler, so the published list may go away
       // afterwards. A handler made by Publish still refers to the form, which must therefore
       // outlive any press of the button.
       button.OnClick = HandlerNamed(setting.value.text, setting.context);
     }},
};

// The new component only records its owner. It belongs to the caller until it is handed to
// InsertComponent.
template <class Control>
std::unique_ptr<TComponent> Create(TComponent& owner) {
  return std::make_unique<Control>(&owner);
}

template <class Control, const auto& kSetters>
void ApplyPropertyTo(TComponent& component, const FormObject& object, const FormProperty& property,
                     const LoadContext& context) {
  // The cast is unchecked: the component must have been made by Create for the same Control. Going
  // through one ComponentClass entry for both steps guarantees that.
  ApplyProperty(static_cast<Control&>(component), object, property, SetterTable<Control>(kSetters),
                SetterTable<TControl>(kControlSetters), context);
}

// A class's one entry: its name, its constructor and its setters.
template <class Control, const auto& kSetters>
constexpr ComponentClass Registered(std::string_view name) {
  // Naming Control once ties both functions to the same class: for TButton they are
  // Create<TButton> and ApplyPropertyTo<TButton, kButtonSetters>. The setter table is a template
  // argument, so a plain function pointer is enough and nothing is captured.
  return {name, &Create<Control>, &ApplyPropertyTo<Control, kSetters>};
}

// None of these holds other components.
constexpr ComponentClass kComponentClasses[] = {
    Registered<TImage, kImageSetters>("TImage"),
    Registered<TButton, kButtonSetters>("TButton"),
};

}  // namespace

// The entry returned is a constant of the program, so the reference never expires. The names in
// the error come from the same table that is searched, so a newly registered class appears there
// without further work.
const ComponentClass& ComponentClassOf(const FormObject& object) {
  for (const ComponentClass& type : kComponentClasses) {
    if (type.name == object.class_name)
      return type;
  }
  throw EReadError(object.line,
                   "unknown class " + Quoted(object.class_name) + " of " + Quoted(object.name) +
                       " (known: " + NamesOf(std::span<const ComponentClass>(kComponentClasses)) +
                       ")");
}

// Offers both tables: Caption, for example, is found among the form's own setters and Left among
// those of every control.
void ApplyFormProperty(TForm& form, const FormObject& root, const FormProperty& property,
                       const LoadContext& context) {
  ApplyProperty(form, root, property, SetterTable<TForm>(kFormSetters),
                SetterTable<TControl>(kControlSetters), context);
}

namespace {

struct Extents {
  std::string_view name;
  int least;
};

void CheckGiven(const FormObject& object, std::initializer_list<Extents> extents) {
  for (const Extents& extent : extents) {
    const bool given =
        std::any_of(object.properties.begin(), object.properties.end(),
                    [&](const FormProperty& property) { return property.name == extent.name; });
    if (!given) {
      throw EReadError(object.line, Abbreviated(object.name) + " (" +
                                        Abbreviated(object.class_name) + ") is given no " +
                                        std::string(extent.name) + "; without one it is never " +
                                        "seen " + RangeText(extent.least, kScreenLimit));
    }
  }
}

}  // namespace

void CheckSized(const FormObject& object) {
  CheckGiven(object, {{"Width", 1}, {"Height", 1}});
}

void CheckFormSized(const FormObject& root) {
  CheckGiven(root, {{"Width", kLeastFormWidth}, {"Height", kLeastFormHeight}});
}
