#pragma once

#include <cstddef>
#include <string_view>

#include "formfile/FormTree.h"

// Reads a window definition in its text form:
//
//   definition := object
//   object     := "object" Name ":" Name EOL property* object* "end" EOL
//   property   := Path "=" value EOL
//   value      := integer | string ("+" EOL* string)* | Path | "[" [Name ("," Name)*] "]"
//   Path       := Name ("." Name)*
//
// One item a line; blank lines are free. The words and values are those of FormLexer.h.

// How large a definition may be: far beyond any window; keeps line numbers and string lengths
// well inside an int.
inline constexpr std::size_t kMaxFormTextBytes = 64 * 1024 * 1024;

// How deep objects may nest. Real windows need a handful of levels; the limit keeps hostile
// input from exhausting the stack.
inline constexpr int kMaxFormNesting = 32;

// How many names a set may list. A set's members are at most 256 values, as in Pascal; more
// names can only repeat them.
inline constexpr std::size_t kMaxSetNames = 256;

// Told what a definition says in the order it says it, as it is read, so that whoever applies it
// stops at its first fault without anything after it having been read, let alone kept.
class FormTextReader {
 public:
  virtual ~FormTextReader() = default;
  // An object begins: its name, class and line, with no properties or objects yet. Its
  // properties follow, then the objects inside it, then its end.
  virtual void BeginObject(const FormObject& object) = 0;
  virtual void Property(const FormProperty& property) = 0;
  virtual void EndObject() = 0;
};

// Reads the definition, root object and all, telling `reader`. Raises an EReadError naming the
// line and the fault, or whatever `reader` raises.
void ReadFormText(std::string_view text, FormTextReader& reader);

// The definition's root object as one tree, for whoever looks at the text as a whole.
FormObject ParseFormText(std::string_view text);
