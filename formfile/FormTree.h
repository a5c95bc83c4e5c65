#pragma once

#include <string>
#include <vector>

// The plain tree of a window definition in its text form, before anything is made of it.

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
