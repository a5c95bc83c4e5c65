/*
 * Fills a form from its text definition. The text is parsed into a tree of objects; the root's
 * properties go to the form itself, and each child becomes a component that the form owns.
 * Properties are dispatched through tables pairing a name and a value kind with a setter, the
 * class's own table taking precedence over the one shared by controls. A child is bound to its
 * published field before its properties are set, and the load ends by checking that no field was
 * left unbound. Setters complain without a line number, which is added where they are called.
 */
#include "platform/FormLoader.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BmpReader.h"
#include "platform/EReadError.h"
#include "platform/Exception.h"
#include "platform/FormText.h"
#include "platform/TButton.h"
#include "platform/TImage.h"

namespace {

// What a property's setter may need besides its value.
struct LoadContext {
  // The context holds references and a view, so it must not outlive the load that builds it.
  const ResourceStore& resources;
  const PublishedMembers& published;
  std::string_view form_class;
};

// Bundles value and context so that all setters share one signature, whether or not they need the
// context. It holds references and lives for a single setter call.
struct Setting {
  const FormValue& value;
  const LoadContext& context;
};

// One row of a property table. The kind is compared before `set` is called, so a setter can read
// the matching member of the value without checking. `set` is a plain function pointer, so its
// lambda cannot capture; what it needs beyond the value comes through the context.
template <class Target>
struct PropertySetter {
  std::string_view name;
  FormValueKind kind;
  void (*set)(Target& target, const Setting& setting);
};

template <class Target>
using SetterTable = std::span<const PropertySetter<Target>>;

// Joins the names for the "known:" part of an error message; kColours gives "clBtnFace,
// clWindowText". Works for any entry type whose `name` converts to a std::string.
template <class Entry>
std::string NamesOf(std::span<const Entry> entries) {
  std::string names;
  for (const Entry& entry : entries)
    names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

struct NamedColour {
  std::string_view name;
  TColor colour;
};

constexpr NamedColour kColours[] = {
    {"clBtnFace", TColor::clBtnFace},
    {"clWindowText", TColor::clWindowText},
};

// The match is exact, including case. The exception carries no line, because only Apply knows
// which property is being set.
TColor ColourNamed(std::string_view name) {
  for (const NamedColour& entry : kColours) {
    if (entry.name == name)
      return entry.colour;
  }
  throw Exception("unknown colour " + Quoted(name) +
                  " (known: " + NamesOf(std::span<const NamedColour>(kColours)) + ")");
}

// Just these two spellings count: "true" or "1" is refused rather than read as false.
bool BooleanNamed(std::string_view name) {
  if (name == "True")
    return true;
  if (name == "False")
    return false;
  throw Exception("expected True or False, found " + Quoted(name));
}

// Wraps a bare name so that plain lists have the `name` member NamesOf reads.
struct Named {
  std::string_view name;
};

// The character sets a font can ask Windows for.
constexpr Named kCharsets[] = {
    {"ANSI_CHARSET"},        {"DEFAULT_CHARSET"},    {"SYMBOL_CHARSET"},  {"MAC_CHARSET"},
    {"SHIFTJIS_CHARSET"},    {"HANGEUL_CHARSET"},    {"JOHAB_CHARSET"},   {"GB2312_CHARSET"},
    {"CHINESEBIG5_CHARSET"}, {"GREEK_CHARSET"},      {"TURKISH_CHARSET"}, {"VIETNAMESE_CHARSET"},
    {"HEBREW_CHARSET"},      {"ARABIC_CHARSET"},     {"BALTIC_CHARSET"},  {"RUSSIAN_CHARSET"},
    {"THAI_CHARSET"},        {"EASTEUROPE_CHARSET"}, {"OEM_CHARSET"},
};

constexpr Named kFontStyles[] = {{"fsBold"}, {"fsItalic"}, {"fsUnderline"}, {"fsStrikeOut"}};

// Returns the name unchanged once it is found in `known`, so the caller stores text, not a number.
// `what` serves only the error message, as in "unknown font style".
std::string CheckedName(std::string_view name, std::span<const Named> known, const char* what) {
  for (const Named& entry : known) {
    if (entry.name == name)
      return std::string(name);
  }
  throw Exception(std::string("unknown ") + what + " " + Quoted(name) +
                  " (known: " + NamesOf(known) + ")");
}

// Keeps the elements' order and any repeats; an empty set gives an empty style. The first unknown
// element throws.
std::vector<std::string> CheckedFontStyle(const std::vector<std::string>& elements) {
  std::vector<std::string> style;
  for (const std::string& element : elements)
    style.push_back(CheckedName(element, kFontStyles, "font style"));
  return style;
}

// Returns a reference reached through the context's published handlers, so use it while the
// context is alive.
const TNotifyEvent& HandlerNamed(std::string_view name, const LoadContext& context) {
  for (const PublishedHandler& handler : context.published.handlers) {
    if (handler.name == name)
      return handler.handler;
  }
  throw Exception("the form " + std::string(context.form_class) + " has no published handler " +
                  Quoted(name));
}

// Only EInvalidGraphic is reworded. EOutOfMemory passes through as it is, which Apply relies on to
// tell it from a bad definition. The lookup stands outside the try, so its own error is not
// reworded either.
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

// The dotted names each change one part of the form's font and leave the rest alone, so a
// definition may give them in any order. Place and size come from kControlSetters.
const PropertySetter<TForm> kFormSetters[] = {
    {"Caption", FormValueKind::kString,
     [](TForm& form, const Setting& setting) { form.SetCaption(setting.value.text); }},
    {"Color", FormValueKind::kIdentifier,
     [](TForm& form, const Setting& setting) { form.SetColor(ColourNamed(setting.value.text)); }},
    {"Font.Charset", FormValueKind::kIdentifier,
     [](TForm& form, const Setting& setting) {
       form.GetFont().Charset = CheckedName(setting.value.text, kCharsets, "character set");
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
       // The whole set is checked before the assignment, so an unknown style leaves the font's
       // style as it was.
       form.GetFont().Style = CheckedFontStyle(setting.value.elements);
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

// The property's value is the name of a resource, not the picture's data; the bytes are looked up
// in the context's store.
const PropertySetter<TImage> kImageSetters[] = {
    {"Picture.Resource", FormValueKind::kString,
     [](TImage& image, const Setting& setting) {
       LoadPicture(image, setting.value.text, setting.context.resources);
     }},
};

// OnClick is written as a bare name and resolved among the handlers the form publishes, so a
// misspelt handler fails the load and not a later click.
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

// The argument serves only to choose the overload, so ApplyProperty gets its table at compile
// time. A new component class needs an overload here as well as a row in kComponentClasses.
SetterTable<TForm> SettersOf(const TForm&) {
  return kFormSetters;
}
SetterTable<TImage> SettersOf(const TImage&) {
  return kImageSetters;
}
SetterTable<TButton> SettersOf(const TButton&) {
  return kButtonSetters;
}

// Returns null for an unknown name instead of throwing, because a name missing from one table may
// still be in the other.
template <class Target>
const PropertySetter<Target>* FindSetter(SetterTable<Target> table, std::string_view name) {
  for (const PropertySetter<Target>& setter : table) {
    if (setter.name == name)
      return &setter;
  }
  return nullptr;
}

// The switch has no default, so a compiler can warn when a new kind is added without a name; the
// set case leaves it to reach the final return.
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
  // Checked before the setter runs, since the setter reads the value member of its own kind
  // without looking. Left = 'far' on Form1 gives "Form1.Left needs a number, not a string".
  if (property.value.kind != setter.kind) {
    throw EReadError(property.line, where + " needs " + KindName(setter.kind) + ", not " +
                                        KindName(property.value.kind));
  }
  // Handlers are tried in order, so the one for EOutOfMemory must stay above the one for
  // Exception, which would otherwise turn it into an EReadError.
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
    // Compares addresses, not names: `property` must be an element of object.properties itself.
    // With a copy, the loop would run on and report the original as a repeat.
    if (&earlier == &property)
      return;
    if (earlier.name == property.name) {
      throw EReadError(property.line, object.name + "." + property.name +
                                          " is set twice (first on line " +
                                          std::to_string(earlier.line) + ")");
    }
  }
}

// Looks in both tables before deciding, and the class's own setter wins if both have the name. An
// unknown name is reported before a repeated one.
template <class Target>
void ApplyProperty(Target& target, const FormObject& object, const FormProperty& property,
                   const LoadContext& context) {
  const PropertySetter<Target>* own = FindSetter(SettersOf(target), property.name);
  // The template argument is spelled out because it cannot be deduced from an array passed where a
  // span is expected.
  const PropertySetter<TControl>* common = FindSetter<TControl>(kControlSetters, property.name);
  if (own == nullptr && common == nullptr) {
    throw EReadError(property.line, object.name + " (" + object.class_name + ") has no property " +
                                        Quoted(property.name));
  }
  CheckNotRepeated(object, property);
  if (own != nullptr) {
    Apply(*own, target, object, property, context);
  } else {
    // Without the explicit TControl, deduction would conflict: the setter says TControl, the
    // target its concrete class.
    Apply<TControl>(*common, target, object, property, context);
  }
}

// Applies the properties in the order written and stops at the first failure; those already set
// stay set.
template <class Target>
void ApplyProperties(Target& target, const FormObject& object, const LoadContext& context) {
  for (const FormProperty& property : object.properties)
    ApplyProperty(target, object, property, context);
}

// Hides the concrete class behind two function pointers. Both must be made for the same class,
// because apply_properties casts down to what create made.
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

// The cast is unchecked. It holds because CreateComponent takes both functions from one row of
// kComponentClasses.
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

// Matches the class name exactly, and on failure lists the classes that can be created, "TImage,
// TButton".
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

// A component's name in the definition must equal the name of a published field. This runs before
// the component is created.
const PublishedField& FieldFor(const FormObject& object, const LoadContext& context) {
  for (const PublishedField& field : context.published.fields) {
    if (field.name == object.name)
      return field;
  }
  throw EReadError(object.line, "the form " + std::string(context.form_class) +
                                    " has no published field " + Quoted(object.name));
}

// Reports the first nested object only, on that object's line rather than the line of the one
// holding it.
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
  // These checks need no component, so a failure in one of them leaves the form without a new
  // component.
  const ComponentClass& type = ClassOf(object);
  if (form.FindComponent(object.name) != nullptr) {
    throw EReadError(object.line, "duplicate component name " + Quoted(object.name));
  }
  const PublishedField& field = FieldFor(object, context);
  CheckHoldsNoObjects(object);
  // Ownership passes to the form here; the reference is used for the remaining steps.
  TComponent& component = form.InsertComponent(type.create(form));
  component.SetName(object.name);
  // The name matched already; this catches a field that refuses a component of this class.
  if (!field.Bind(component)) {
    throw EReadError(object.line, "the published field " + Quoted(object.name) + " of " +
                                      std::string(context.form_class) + " cannot hold a " +
                                      object.class_name);
  }
  type.apply_properties(component, object, context);
}

// Runs before the form is changed, so a definition for another class leaves it untouched.
void CheckRootClass(const TForm& form, const FormObject& root) {
  if (root.class_name != form.ClassName()) {
    throw EReadError(root.line, "the definition is of class " + Quoted(root.class_name) +
                                    ", but the form is a " + std::string(form.ClassName()));
  }
}

// The counterpart of FieldFor, which catches components without a field; this catches fields
// without a component. No object stands for a missing one, so the root's line is given.
void CheckEveryFieldBound(const FormObject& root, const LoadContext& context) {
  for (const PublishedField& field : context.published.fields) {
    if (!field.IsBound()) {
      throw EReadError(root.line, "the definition never creates the published field " +
                                      Quoted(field.name) + " of " +
                                      std::string(context.form_class));
    }
  }
}

// Views the same bytes without copying. The length comes from the span, so no terminating zero is
// needed, but the bytes must outlive the view.
std::string_view AsText(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// A failure partway leaves the form partly filled, so a caller should discard the form when this
// throws, as TApplication::AdoptForm does.
void LoadFormDefinition(TForm& form, std::span<const std::byte> definition,
                        const ResourceStore& resources) {
  const FormObject root = ParseFormText(AsText(definition));
  CheckRootClass(form, root);
  // Kept in a local because the context only refers to it while the children are created.
  const PublishedMembers published = form.Published();
  const LoadContext context{resources, published, form.ClassName()};
  form.SetName(root.name);
  ApplyProperties(form, root, context);
  for (const FormObject& child : root.children)
    CreateComponent(form, child, context);
  // Must follow the loop, since fields are bound as the children are created.
  CheckEveryFieldBound(root, context);
}
