#include "formfile/FormLoader.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/Exception.h"
#include "desktop/TButton.h"
#include "desktop/TImage.h"
#include "formfile/BmpReader.h"
#include "formfile/EReadError.h"
#include "formfile/FormParser.h"

namespace {

// What a property's setter may need besides its value.
struct LoadContext {
  const ResourceStore& resources;
  const PublishedMembers& published;
  std::string_view form_class;
};

struct Setting {
  const FormValue& value;
  const LoadContext& context;
};

template <class Target>
struct PropertySetter {
  std::string_view name;
  FormValueKind kind;
  void (*set)(Target& target, const Setting& setting);
};

template <class Target>
using SetterTable = std::span<const PropertySetter<Target>>;

template <class Entry>
std::string NamesOf(std::span<const Entry> entries) {
  std::string names;
  for (const Entry& entry : entries)
    names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

template <class Value>
struct Named {
  std::string_view name;
  Value value;
};

template <class Value>
Value ValueNamed(std::string_view name, std::span<const Named<Value>> known, const char* what) {
  for (const Named<Value>& entry : known) {
    if (entry.name == name)
      return entry.value;
  }
  throw Exception(std::string("unknown ") + what + " " + Quoted(name) +
                  " (known: " + NamesOf(known) + ")");
}

constexpr Named<TColor> kColours[] = {
    {"clBtnFace", TColor::clBtnFace},
    {"clWindowText", TColor::clWindowText},
};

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

std::uint8_t CharsetNamed(std::string_view name) {
  return ValueNamed(name, std::span<const Named<std::uint8_t>>(kCharsets), "character set");
}

TFontStyles FontStylesNamed(const std::vector<std::string>& elements) {
  TFontStyles styles;
  for (const std::string& element : elements) {
    styles.*ValueNamed(element, std::span<const Named<bool TFontStyles::*>>(kFontStyles),
                       "font style") = true;
  }
  return styles;
}

const TNotifyEvent& HandlerNamed(std::string_view name, const LoadContext& context) {
  for (const PublishedHandler& handler : context.published.handlers) {
    if (handler.name == name)
      return handler.handler;
  }
  throw Exception("the form " + std::string(context.form_class) + " has no published handler " +
                  Quoted(name));
}

void LoadPicture(TImage& image, std::string_view resource, const ResourceStore& resources) {
  const std::span<const std::byte> bytes = resources.Find(resource);
  try {
    LoadBitmapFromBmp(image.GetPicture().GetBitmap(), bytes);
  } catch (const EInvalidGraphic& error) {
    throw Exception("the resource " + Quoted(resource) +
                    " is not a valid bitmap: " + error.Message());
  }
}

// Every control has a place and a size; the class tables add what is their own.
const PropertySetter<TControl> kControlSetters[] = {
    {"Left", FormValueKind::kInteger,
     [](TControl& control, const Setting& setting) { control.SetLeft(setting.value.integer); }},
    {"Top", FormValueKind::kInteger,
     [](TControl& control, const Setting& setting) { control.SetTop(setting.value.integer); }},
    {"Width", FormValueKind::kInteger,
     [](TControl& control, const Setting& setting) { control.SetWidth(setting.value.integer); }},
    {"Height", FormValueKind::kInteger,
     [](TControl& control, const Setting& setting) { control.SetHeight(setting.value.integer); }},
};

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
       button.OnClick = HandlerNamed(setting.value.text, setting.context);
     }},
};

SetterTable<TForm> SettersOf(const TForm&) {
  return kFormSetters;
}
SetterTable<TImage> SettersOf(const TImage&) {
  return kImageSetters;
}
SetterTable<TButton> SettersOf(const TButton&) {
  return kButtonSetters;
}

template <class Target>
const PropertySetter<Target>* FindSetter(SetterTable<Target> table, std::string_view name) {
  for (const PropertySetter<Target>& setter : table) {
    if (setter.name == name)
      return &setter;
  }
  return nullptr;
}

const char* KindName(FormValueKind kind) {
  switch (kind) {
    case FormValueKind::kInteger:
      return "a number";
    case FormValueKind::kString:
      return "a string";
    case FormValueKind::kIdentifier:
      return "a name";
    case FormValueKind::kSet:
      break;
  }
  return "a set";
}

// A setter's own complaint gets the line and the property's full name. Running out of memory
// is no fault of the definition and keeps its own kind.
template <class Target>
void Apply(const PropertySetter<Target>& setter, Target& target, const FormObject& object,
           const FormProperty& property, const LoadContext& context) {
  const std::string where = object.name + "." + property.name;
  if (property.value.kind != setter.kind) {
    throw EReadError(property.line, where + " needs " + KindName(setter.kind) + ", not " +
                                        KindName(property.value.kind));
  }
  try {
    setter.set(target, Setting{property.value, context});
  } catch (const EOutOfMemory&) {
    throw;
  } catch (const Exception& error) {
    throw EReadError(property.line, where + ": " + error.Message());
  }
}

void CheckNotRepeated(const FormObject& object, const FormProperty& property) {
  for (const FormProperty& earlier : object.properties) {
    if (&earlier == &property)
      return;
    if (earlier.name == property.name) {
      throw EReadError(property.line, object.name + "." + property.name +
                                          " is set twice (first on line " +
                                          std::to_string(earlier.line) + ")");
    }
  }
}

template <class Target>
void ApplyProperty(Target& target, const FormObject& object, const FormProperty& property,
                   const LoadContext& context) {
  const PropertySetter<Target>* own = FindSetter(SettersOf(target), property.name);
  const PropertySetter<TControl>* common = FindSetter<TControl>(kControlSetters, property.name);
  if (own == nullptr && common == nullptr) {
    throw EReadError(property.line, object.name + " (" + object.class_name + ") has no property " +
                                        Quoted(property.name));
  }
  CheckNotRepeated(object, property);
  if (own != nullptr) {
    Apply(*own, target, object, property, context);
  } else {
    Apply<TControl>(*common, target, object, property, context);
  }
}

template <class Target>
void ApplyProperties(Target& target, const FormObject& object, const LoadContext& context) {
  for (const FormProperty& property : object.properties)
    ApplyProperty(target, object, property, context);
}

struct ComponentClass {
  std::string_view name;
  std::unique_ptr<TComponent> (*create)(TComponent& owner);
  void (*apply_properties)(TComponent& component, const FormObject& object,
                           const LoadContext& context);
};

template <class Control>
std::unique_ptr<TComponent> Create(TComponent& owner) {
  return std::make_unique<Control>(&owner);
}

template <class Control>
void ApplyPropertiesTo(TComponent& component, const FormObject& object,
                       const LoadContext& context) {
  ApplyProperties(static_cast<Control&>(component), object, context);
}

// The classes a definition may create inside a form. None of them holds other components.
constexpr ComponentClass kComponentClasses[] = {
    {"TImage", &Create<TImage>, &ApplyPropertiesTo<TImage>},
    {"TButton", &Create<TButton>, &ApplyPropertiesTo<TButton>},
};

const ComponentClass& ClassOf(const FormObject& object) {
  for (const ComponentClass& type : kComponentClasses) {
    if (type.name == object.class_name)
      return type;
  }
  throw EReadError(object.line,
                   "unknown class " + Quoted(object.class_name) + " of " + Quoted(object.name) +
                       " (known: " + NamesOf(std::span<const ComponentClass>(kComponentClasses)) +
                       ")");
}

const PublishedField& FieldFor(const FormObject& object, const LoadContext& context) {
  for (const PublishedField& field : context.published.fields) {
    if (field.name == object.name)
      return field;
  }
  throw EReadError(object.line, "the form " + std::string(context.form_class) +
                                    " has no published field " + Quoted(object.name));
}

void CheckHoldsNoObjects(const FormObject& object) {
  if (object.children.empty())
    return;
  const FormObject& nested = object.children.front();
  throw EReadError(nested.line, object.name + " (" + object.class_name +
                                    ") cannot contain other objects such as " +
                                    Quoted(nested.name));
}

// The component is owned by the form before anything can fail, so that a failed load leaves
// nothing behind that the form does not destroy.
void CreateComponent(TForm& form, const FormObject& object, const LoadContext& context) {
  const ComponentClass& type = ClassOf(object);
  if (form.FindComponent(object.name) != nullptr) {
    throw EReadError(object.line, "duplicate component name " + Quoted(object.name));
  }
  const PublishedField& field = FieldFor(object, context);
  CheckHoldsNoObjects(object);
  TComponent& component = form.InsertComponent(type.create(form));
  component.SetName(object.name);
  if (!field.Bind(component)) {
    throw EReadError(object.line, "the published field " + Quoted(object.name) + " of " +
                                      std::string(context.form_class) + " cannot hold a " +
                                      object.class_name);
  }
  type.apply_properties(component, object, context);
}

void CheckRootClass(const TForm& form, const FormObject& root) {
  if (root.class_name != form.ClassName()) {
    throw EReadError(root.line, "the definition is of class " + Quoted(root.class_name) +
                                    ", but the form is a " + std::string(form.ClassName()));
  }
}

void CheckEveryFieldBound(const FormObject& root, const LoadContext& context) {
  for (const PublishedField& field : context.published.fields) {
    if (!field.IsBound()) {
      throw EReadError(root.line, "the definition never creates the published field " +
                                      Quoted(field.name) + " of " +
                                      std::string(context.form_class));
    }
  }
}

std::string_view AsText(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

void LoadFormDefinition(TForm& form, std::span<const std::byte> definition,
                        const ResourceStore& resources) {
  const FormObject root = ParseFormText(AsText(definition));
  CheckRootClass(form, root);
  const PublishedMembers published = form.Published();
  const LoadContext context{resources, published, form.ClassName()};
  form.SetName(root.name);
  ApplyProperties(form, root, context);
  for (const FormObject& child : root.children)
    CreateComponent(form, child, context);
  CheckEveryFieldBound(root, context);
}
