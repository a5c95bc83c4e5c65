/*
 * Maps the class and property names of a window definition to the code that creates components and
 * sets their properties. Each class has a table of setters, and the one for place and size is
 * shared by all controls. ComponentClassOf finds the entry for an object's class, whose functions
 * then create the component and apply its properties one at a time; the form already exists, so
 * its properties go through ApplyFormProperty instead. Setters report a bad value by throwing.
 */
#include "formfile/FormClasses.h"

#include <span>
#include <string>

#include "desktop/Exception.h"
#include "desktop/TButton.h"
#include "desktop/TImage.h"
#include "formfile/BmpReader.h"
#include "formfile/EReadError.h"
#include "formfile/FormBindings.h"
#include "formfile/FormNames.h"
#include "formfile/MessageText.h"

namespace {

// Only a malformed bitmap is reworded to name the resource; other exceptions, such as running out
// of memory, pass through unchanged. In either case the image keeps the picture it had.
void LoadPicture(TImage& image, std::string_view resource, const ResourceStore& resources) {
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

// Both limits are themselves allowed: -32767 passes and -32768 is refused. With the same limit on
// sizes, a right edge is at most 32767 + 32767 = 65534, well within an int.
int Place(const Setting& setting) {
  const int place = setting.value.integer;
  if (place < -kScreenLimit || place > kScreenLimit) {
    throw Exception(std::to_string(place) + " is off any screen (" + std::to_string(-kScreenLimit) +
                    " to " + std::to_string(kScreenLimit) + ")");
  }
  return place;
}

// Below 0 the control refuses it itself.
int Extent(const Setting& setting) {
  const int extent = setting.value.integer;
  if (extent > kScreenLimit) {
    throw Exception(std::to_string(extent) + " is larger than any screen (at most " +
                    std::to_string(kScreenLimit) + ")");
  }
  return extent;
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

// A dotted name such as Font.Height is one whole key, not a path that is followed. Colour and font
// are stored without telling a face, unlike the caption and the bounds.
const PropertySetter<TForm> kFormSetters[] = {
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
     [](TForm& form, const Setting& setting) { form.GetFont().Height = setting.value.integer; }},
    {"Font.Name", FormValueKind::kString,
     [](TForm& form, const Setting& setting) { form.GetFont().Name = setting.value.text; }},
    {"Font.Style", FormValueKind::kSet,
     [](TForm& form, const Setting& setting) {
       form.GetFont().Style = FontStylesNamed(setting.value.elements);
     }},
    {"OldCreateOrder", FormValueKind::kIdentifier,
     [](TForm& form, const Setting& setting) {
       form.SetOldCreateOrder(BooleanNamed(setting.value.text));
     }},
    {"PixelsPerInch", FormValueKind::kInteger,
     [](TForm& form, const Setting& setting) { form.SetPixelsPerInch(setting.value.integer); }},
    {"TextHeight", FormValueKind::kInteger,
     [](TForm& form, const Setting& setting) { form.SetTextHeight(setting.value.integer); }},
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
     [](TButton& button, const Setting& setting) { button.SetTabOrder(setting.value.integer); }},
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
