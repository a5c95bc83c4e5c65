#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formfile/EReadError.h"
#include "formfile/FormParser.h"
#include "fuzz/FuzzCheck.h"

namespace {

// The tree as text, one item a line. Read back it must give the same tree: no value may depend
// on the layout around it, such as a '+' join or the line it stands on.
void Write(const FormObject& object, std::string& text) {
  text += "object " + object.name + ": " + object.class_name + "\n";
  for (const FormProperty& property : object.properties) {
    text += property.name + " = ";
    const FormValue& value = property.value;
    switch (value.kind) {
      case FormValueKind::kInteger:
        text += std::to_string(value.integer);
        break;
      case FormValueKind::kString:
        text += '\'';
        for (char c : value.text)
          text += c == '\'' ? std::string("''") : std::string(1, c);
        text += '\'';
        break;
      case FormValueKind::kIdentifier:
        text += value.text;
        break;
      case FormValueKind::kSet:
        text += '[';
        for (std::size_t at = 0; at < value.elements.size(); ++at)
          text += (at == 0 ? "" : ", ") + value.elements[at];
        text += ']';
        break;
    }
    text += '\n';
  }
  for (const FormObject& child : object.children)
    Write(child, text);
  text += "end\n";
}

// Lines differ between the input and its rewritten text; everything else must not.
void ForgetLines(FormObject& object) {
  object.line = 0;
  for (FormProperty& property : object.properties)
    property.line = 0;
  for (FormObject& child : object.children)
    ForgetLines(child);
}

// Name ("." Name)*, as the grammar has it.
bool IsPath(std::string_view path) {
  bool at_start = true;
  for (char c : path) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (c == '.' && !at_start) {
      at_start = true;
    } else if (letter || (digit && !at_start)) {
      at_start = false;
    } else {
      return false;
    }
  }
  return !at_start;
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// UTF-8 as RFC 3629 tables it, written apart from the reader's own check: the second byte's range
// depends on the first, which rules out overlong forms, surrogates and code points past U+10FFFF.
bool IsUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = [&](std::size_t offset) {
      return static_cast<unsigned char>(text[at + offset]);
    };
    const unsigned char lead = byte(0);
    std::size_t length = 4;
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    if (length > text.size() - at)
      return false;
    for (std::size_t offset = 1; offset < length; ++offset) {
      const bool second = offset == 1;
      if (byte(offset) < (second ? low : 0x80) || byte(offset) > (second ? high : 0xBF))
        return false;
    }
    at += length;
  }
  return true;
}

// Line ends as the reader counts them: LF, CR LF and a lone CR.
int LinesOf(std::string_view text) {
  int lines = 1;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool crlf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
    if (text[at] == '\n' || (text[at] == '\r' && !crlf))
      ++lines;
  }
  return lines;
}

// The tree holds only what the grammar allows, and every line it names exists in the text.
void RequireWellFormed(const FormObject& object, int lines) {
  Require(object.line >= 1 && object.line <= lines, "an object's line lies in the text");
  Require(IsPath(object.name) && IsPath(object.class_name), "object and class names are names");
  for (const FormProperty& property : object.properties) {
    Require(property.line >= object.line && property.line <= lines, "a property's line");
    Require(IsPath(property.name), "a property name is a name");
    const FormValue& value = property.value;
    Require(value.kind != FormValueKind::kIdentifier || IsPath(value.text), "a name value");
    Require(value.kind != FormValueKind::kString || !HasControlCharacter(value.text),
            "no control characters in a string");
    Require(value.kind != FormValueKind::kString || IsUtf8(value.text), "a string is UTF-8");
    Require(std::all_of(value.elements.begin(), value.elements.end(),
                        [](const std::string& element) { return IsPath(element); }),
            "set elements are names");
  }
  for (const FormObject& child : object.children)
    RequireWellFormed(child, lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = LinesOf(text);
  FormObject root;
  try {
    root = ParseFormText(text);
  } catch (const EReadError& error) {
    const std::string& message = error.Message();
    const std::size_t colon = message.find(": ");
    Require(message.starts_with("Line ") && colon != std::string::npos,
            "a read error starts with its line");
    const int line = std::stoi(message.substr(5, colon - 5));
    Require(line >= 1 && line <= lines, "a read error names a line of the text");
    return 0;
  } catch (const Exception&) {
    return 0;
  }
  RequireWellFormed(root, lines);
  std::string rewritten;
  Write(root, rewritten);
  FormObject reread = ParseFormText(rewritten);
  ForgetLines(root);
  ForgetLines(reread);
  Require(reread == root, "the rewritten text reads as the same tree");
  return 0;
}
