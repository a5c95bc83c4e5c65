/*
 * Reads the list of broken inputs into records and works out what a change to a definition yields.
 * ReadBrokenInputs walks the list line by line: a heading line opens a record, and the lines after
 * it fill in that record through the helpers above. Changed then makes one listed change in a
 * definition, and ExpectedMessage computes the message the loader should give for it. Trouble in
 * the list itself ends in std::runtime_error with the list's own line number.
 */
#include "tests/formfile/BrokenInputs.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace {

// Being noreturn lets HexDigit and NumberOf end in a call to it without returning a value.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::runtime_error("broken-inputs.txt, line " + std::to_string(line) + ": " + what);
}

int HexDigit(char c, int line) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  Fail(line, "a \\x escape needs two hexadecimal digits");
}

std::string Unescaped(std::string_view text, int line) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\\') {
      bytes += text[at];
      continue;
    }
    // Steps onto the character after the backslash; the check keeps the switch from reading past
    // the end of the text.
    if (++at == text.size())
      Fail(line, "a \\ ends the line");
    switch (text[at]) {
      case 'n':
        bytes += '\n';
        break;
      case 'r':
        bytes += '\r';
        break;
      case 't':
        bytes += '\t';
        break;
      case '0':
        // Appended as a char, so the string goes on after the zero byte. One digit is consumed:
        // \012 gives a zero byte, then the characters 1 and 2.
        bytes += '\0';
        break;
      case '\\':
        bytes += '\\';
        break;
      case 'x':
        // `at` is on the x, so both digits must lie within the text. For \x41 the size is 4 and
        // `at` is 1, which just fits, and 4 * 16 + 1 gives 'A'.
        if (at + 2 >= text.size())
          Fail(line, "a \\x escape needs two hexadecimal digits");
        bytes +=
            static_cast<char>(HexDigit(text[at + 1], line) * 16 + HexDigit(text[at + 2], line));
        // Leaves `at` on the second digit; the loop's own step moves past it.
        at += 2;
        break;
      default:
        Fail(line, std::string("unknown escape \\") + text[at]);
    }
  }
  return bytes;
}

// A number as the list writes it: decimal, perhaps negative, or 0x and hexadecimal.
std::int64_t NumberOf(const std::string& word, int line) {
  try {
    std::size_t used = 0;
    // Base 0 lets the prefix choose the base: 0x1F is 31, and a plain leading zero means octal, so
    // 010 is 8. `used` exposes trailing characters, as in 12ab. Both exceptions of stoll, for no
    // number and for one out of range, derive from std::logic_error and end in Fail.
    const std::int64_t number = std::stoll(word, &used, 0);
    if (used == word.size())
      return number;
  } catch (const std::logic_error&) {
  }
  Fail(line, word + " is not a number");
}

std::vector<std::string> WordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a further space, find gives npos and min turns it into the end of the text. An empty
    // stretch between two spaces adds no word.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at)
      words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

void ReadShape(BrokenBitmap& bitmap, std::string_view value, int line) {
  const std::vector<std::string> words = WordsOf(value);
  if (words.size() != 2 || (words[0] != "24" && words[0] != "32") ||
      (words[1] != "bottom-up" && words[1] != "top-down")) {
    Fail(line, "a shape is 24 or 32, then bottom-up or top-down");
  }
  bitmap.bits_per_pixel = words[0] == "24" ? 24 : 32;
  bitmap.top_down = words[1] == "top-down";
}

void ReadSpoil(BrokenBitmap& bitmap, std::string_view value, int line) {
  const std::vector<std::string> words = WordsOf(value);
  using Spoil = BrokenBitmap::Spoil;
  if (words.size() == 2 && words[0] == "cut") {
    const std::int64_t size = NumberOf(words[1], line);
    // The sign is read from the text because the number would lose it at zero: "cut -0" removes
    // nothing, while "cut 0" keeps nothing. "cut -5" removes the last five bytes.
    bitmap.spoil = words[1].starts_with('-') ? Spoil::kCutFromEnd : Spoil::kCut;
    bitmap.at = static_cast<std::size_t>(size < 0 ? -size : size);
    return;
  }
  if (words.size() != 3 || (words[0] != "byte" && words[0] != "u16" && words[0] != "u32"))
    Fail(line, "a spoil is cut <size>, byte, u16 or u32 <at> <value>");
  bitmap.spoil = words[0] == "byte" ? Spoil::kByte : words[0] == "u16" ? Spoil::kU16 : Spoil::kU32;
  bitmap.at = static_cast<std::size_t>(NumberOf(words[1], line));
  // Narrowing wraps a negative number, so -1 is written as 0xFFFFFFFF.
  bitmap.value = static_cast<std::uint32_t>(NumberOf(words[2], line));
}

// "Line +K: rest" and "Line -K: rest" count the message's line from the line of `at`.
void ReadDefinitionSays(DefinitionChange& change, std::string says, int line) {
  constexpr std::string_view kRelative = "Line ";
  if (says.starts_with("Line +") || says.starts_with("Line -")) {
    const std::size_t colon = says.find(": ");
    if (colon == std::string::npos)
      Fail(line, "'Line +K' needs a ': ' after it");
    // The sign follows the five characters of kRelative and the digits follow the sign: in "Line
    // +12: x" the colon is at 8, so 8 - 5 - 1 = 2 characters are taken from index 6.
    const std::string lines = says.substr(kRelative.size() + 1, colon - kRelative.size() - 1);
    const int count = static_cast<int>(NumberOf(lines, line));
    change.lines_after_at = says[kRelative.size()] == '+' ? count : -count;
    // Drops the prefix with its ": ", because ExpectedMessage puts its own in front.
    says.erase(0, colon + 2);
  }
  change.says = std::move(says);
}

}  // namespace

BrokenInputs ReadBrokenInputs(std::string_view list) {
  // The kind of the record being filled, which is the last in its vector. It decides where a field
  // such as "says" goes, and a field that does not belong to it is refused.
  enum class Kind { kNone, kText, kDefinition, kBitmap } kind = Kind::kNone;
  BrokenInputs inputs;
  int line = 0;
  std::size_t at = 0;
  while (at < list.size()) {
    ++line;
    const std::size_t end = std::min(list.find('\n', at), list.size());
    const std::string_view row = list.substr(at, end - at);
    at = end + 1;
    // Skipped lines are counted already, so messages keep the list's true line numbers. A blank
    // line does not close the open record.
    if (row.empty() || row.starts_with('#'))
      continue;
    const std::size_t space = row.find(' ');
    const std::string_view field = row.substr(0, space);
    const std::string_view value =
        space == std::string_view::npos ? std::string_view() : row.substr(space + 1);
    if (field == "text") {
      kind = Kind::kText;
      // Until a "says" line follows, nullopt stands: the text is expected to read.
      inputs.texts.push_back({Unescaped(value, line), std::nullopt});
    } else if (field == "definition") {
      kind = Kind::kDefinition;
      inputs.definition_changes.emplace_back();
    } else if (field == "bitmap") {
      kind = Kind::kBitmap;
      inputs.bitmaps.emplace_back().name = value;
    } else if (kind == Kind::kText && field == "says") {
      inputs.texts.back().says = Unescaped(value, line);
    } else if (kind == Kind::kDefinition && field == "at") {
      inputs.definition_changes.back().at = Unescaped(value, line);
    } else if (kind == Kind::kDefinition && field == "becomes") {
      inputs.definition_changes.back().becomes = Unescaped(value, line);
    } else if (kind == Kind::kDefinition && field == "says") {
      ReadDefinitionSays(inputs.definition_changes.back(), Unescaped(value, line), line);
    } else if (kind == Kind::kBitmap && field == "shape") {
      ReadShape(inputs.bitmaps.back(), value, line);
    } else if (kind == Kind::kBitmap && field == "spoil") {
      ReadSpoil(inputs.bitmaps.back(), value, line);
    } else if (kind == Kind::kBitmap && field == "says") {
      inputs.bitmaps.back().says = Unescaped(value, line);
    } else {
      Fail(line, std::string(field) + " has no place here");
    }
  }
  return inputs;
}

BrokenInputs ReadBrokenInputs(const ResourceStore& resources) {
  const std::span<const std::byte> list = resources.Find("BROKEN_INPUTS");
  return ReadBrokenInputs(
      std::string_view(reinterpret_cast<const char*>(list.data()), list.size()));
}

std::string Changed(std::string_view definition, const DefinitionChange& change) {
  const std::size_t at = definition.find(change.at);
  // Searching again from at + 1 finds overlapping repeats as well.
  if (at == std::string_view::npos || definition.find(change.at, at + 1) != std::string_view::npos)
    throw std::runtime_error("the definition holds '" + change.at + "' not exactly once");
  // A property named without its value takes the value with it, whatever the definition says.
  const std::size_t end =
      change.at.ends_with(" =")
          ? std::min(definition.find('\n', at + change.at.size()), definition.size())
          : at + change.at.size();
  std::string changed(definition);
  // For an `at` of "Left =" and the line "Left = 12", the value goes too but the newline stays, so
  // later lines keep their numbers if `becomes` has no newline.
  changed.replace(at, end - at, change.becomes);
  return changed;
}

std::string ExpectedMessage(std::string_view definition, const DefinitionChange& change) {
  const std::string_view before = definition.substr(0, definition.find(change.at));
  const auto line = 1 + std::count(before.begin(), before.end(), '\n') + change.lines_after_at;
  return "Line " + std::to_string(line) + ": " + change.says.value_or("");
}
