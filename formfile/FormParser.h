#pragma once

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

// How deep objects may nest. Real windows need a handful of levels; the limit keeps hostile
// input from exhausting the stack.
inline constexpr int kMaxFormNesting = 32;

// Reads the definition's root object. Raises an EReadError naming the line and the fault.
FormObject ParseFormText(std::string_view text);
