#pragma once

#include <string>
#include <string_view>
#include <vector>

// The plain tree of a window definition in its text form, before anything is made of it.
//
//   definition := object
//   object     := "object" Name ":" Name EOL property* object* "end" EOL
//   property   := Path "=" value EOL
//   value      := integer | string ("+" EOL* string)* | Path | "[" [Name ("," Name)*] "]"
//   Path       := Name ("." Name)*
//
// One item a line; blank lines are free. Integers are 32-bit with an optional sign. Strings are
// single-quoted UTF-8 in which '' stands for one quote. Outside strings only ASCII is allowed.

enum class FormValueKind { kInteger, kString, kIdentifier, kSet };

struct FormValue {
  FormValueKind kind = FormValueKind::kInteger;
  int integer = 0;                    // kInteger
  std::string text;                   // kString (quotes removed), kIdentifier
  std::vector<std::string> elements;  // kSet

  bool operator==(const FormValue&) const = default;
};

struct FormProperty {
  std::string name;  // dotted for a part of the object, as in Font.Name
  FormValue value;
  int line = 0;

  bool operator==(const FormProperty&) const = default;
};

struct FormObject {
  std::string name;
  std::string class_name;
  int line = 0;
  std::vector<FormProperty> properties;
  std::vector<FormObject> children;

  bool operator==(const FormObject&) const = default;
};

// How deep objects may nest. Real windows need a handful of levels; the limit keeps hostile
// input from exhausting the stack.
inline constexpr int kMaxFormNesting = 32;

// Reads the definition's root object. Raises an EReadError naming the line and the fault.
FormObject ParseFormText(std::string_view text);
