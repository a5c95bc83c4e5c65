/*
 * Turns the text of a definition into a tree of FormObjects and returns the root. ParseFormText
 * checks the size and runs a Parser, which pulls tokens from a Lexer one at a time and decides by
 * the current one alone. The lexer keeps the position and line number, skips blanks and reports
 * line ends as tokens, since the grammar is one item a line. Nested objects are parsed by
 * recursion, each finished before it is added to its parent. A fault in the text raises an
 * EReadError with its line, and no partial tree is returned.
 */
#include "formfile/FormText.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "formfile/EReadError.h"

namespace {

// Far beyond any window; keeps line numbers and string lengths well inside an int.
constexpr std::size_t kMaxTextBytes = 64 * 1024 * 1024;
// Editors on Windows like to start UTF-8 files with one.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) {
  return IsNameStart(c) || IsDigit(c);
}
bool IsControl(char c) {
  // A char may be signed, and a byte such as 0xC3 would then be negative and pass for a control
  // character; as unsigned it is 195 and does not.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

std::string DescribeCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // A space falls outside the quoted range and is shown as a byte. For 0xC3 the two halves index
  // 'C' and '3', giving "byte 0xC3".
  if (byte > 0x20 && byte < 0x7F)
    return std::string("'") + c + "'";
  constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

// A number of a million digits should not make a message of a million characters.
std::string Abbreviated(std::string_view text) {
  constexpr std::size_t kShown = 24;
  if (text.size() <= kShown)
    return std::string(text);
  return std::string(text.substr(0, kShown)) + "...";
}

enum class TokenKind { kName, kInteger, kString, kSymbol, kEndOfLine, kEndOfText };

struct Token {
  TokenKind kind = TokenKind::kEndOfText;
  std::string text;  // a name, a string's contents or a symbol
  int integer = 0;
  // The line the token stands on; a line end belongs to the line it closes.
  int line = 1;
};

std::string Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::kName:
    case TokenKind::kSymbol:
      return Quoted(token.text);
    case TokenKind::kInteger:
      return "the number " + std::to_string(token.integer);
    case TokenKind::kString:
      return "a string";
    case TokenKind::kEndOfLine:
      return "the end of the line";
    case TokenKind::kEndOfText:
      break;
  }
  return "the end of the text";
}

// Holds a view of the text, not a copy, so the text must outlive it. Between calls `position_` is
// just past the last token returned.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {
    if (text_.starts_with(kByteOrderMark))
      position_ = kByteOrderMark.size();
  }

  Token Next() {
    SkipBlanks();
    // Nothing is consumed here, so further calls keep returning kEndOfText.
    if (AtEnd())
      return Token{TokenKind::kEndOfText, "", 0, line_};
    const char c = text_[position_];
    if (c == '\n')
      return ReadEndOfLine();
    if (IsNameStart(c))
      return ReadName();
    // Tested before the symbols, since a sign belongs to the number only when a digit follows
    // directly: `+5` is one integer, while `+ 5` is the symbol '+' and then an integer.
    if (IsDigit(c) || ((c == '-' || c == '+') && IsDigitAt(position_ + 1)))
      return ReadInteger();
    if (c == '\'')
      return ReadString();
    if (std::string_view("=:[],+").find(c) != std::string_view::npos) {
      ++position_;
      return Token{TokenKind::kSymbol, std::string(1, c), 0, line_};
    }
    throw EReadError(line_, "unexpected " + DescribeCharacter(c));
  }

 private:
  bool AtEnd() const { return position_ >= text_.size(); }
  bool IsDigitAt(std::size_t at) const { return at < text_.size() && IsDigit(text_[at]); }
  bool IsNameCharAt(std::size_t at) const { return at < text_.size() && IsNameChar(text_[at]); }
  bool IsNameStartAt(std::size_t at) const { return at < text_.size() && IsNameStart(text_[at]); }

  // A carriage return counts as a blank, so that CR LF files read like LF ones.
  void SkipBlanks() {
    while (!AtEnd() &&
           (text_[position_] == ' ' || text_[position_] == '\t' || text_[position_] == '\r')) {
      ++position_;
    }
  }

  Token ReadEndOfLine() {
    ++position_;
    // The postfix increment stamps the token with the line it ends and counts the next token on
    // the following line.
    return Token{TokenKind::kEndOfLine, "", 0, line_++};
  }

  // Dotted names are one token, so that `Font.Name` is a property name in its own right.
  Token ReadName() {
    const std::size_t start = position_;
    while (IsNameCharAt(position_))
      ++position_;
    // A dot joins only when a name can start behind it. `Font.Name` is read whole, but `Font.`
    // yields `Font` and leaves the dot, on which the next call raises.
    while (!AtEnd() && text_[position_] == '.' && IsNameStartAt(position_ + 1)) {
      ++position_;
      while (IsNameCharAt(position_))
        ++position_;
    }
    return Token{TokenKind::kName, std::string(text_.substr(start, position_ - start)), 0, line_};
  }

  Token ReadInteger() {
    const std::size_t start = position_;
    const bool negative = text_[position_] == '-';
    if (!IsDigit(text_[position_]))
      ++position_;
    // One past the largest magnitude an int can hold; accumulation stops there.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t magnitude = 0;
    while (IsDigitAt(position_)) {
      // `kLimit` is 2147483648. Once the magnitude passes it, further digits are skipped over but
      // not added, so the sum cannot overflow 64 bits: the largest it can reach is 2147483648 * 10
      // + 9 = 21474836489.
      if (magnitude <= kLimit)
        magnitude = magnitude * 10 + (text_[position_] - '0');
      ++position_;
    }
    const std::string_view literal = text_.substr(start, position_ - start);
    if (IsNameCharAt(position_)) {
      throw EReadError(line_, "unexpected " + DescribeCharacter(text_[position_]) +
                                  " after the number " + Abbreviated(literal));
    }
    // The negative range reaches one further: -2147483648 has magnitude `kLimit` and passes, while
    // 2147483648 without the minus raises.
    if (magnitude > (negative ? kLimit : kLimit - 1)) {
      throw EReadError(line_, "the number " + Abbreviated(literal) +
                                  " is out of range (-2147483648 to 2147483647)");
    }
    // Negated while still 64 bits wide, since 2147483648 does not fit an int.
    const auto value = static_cast<int>(negative ? -magnitude : magnitude);
    return Token{TokenKind::kInteger, std::string(literal), value, line_};
  }

  Token ReadString() {
    ++position_;
    std::string contents;
    while (true) {
      if (AtEnd() || text_[position_] == '\n') {
        throw EReadError(line_, "unterminated string: a string must end on the line it begins");
      }
      const char c = text_[position_];
      if (c == '\'') {
        // Two quotes in a row stand for one, and both are skipped: `'it''s'` gives it's. A quote
        // followed by anything else, or by the end of the text, closes the string, so `''` alone
        // is an empty one.
        if (position_ + 1 < text_.size() && text_[position_ + 1] == '\'') {
          contents += '\'';
          position_ += 2;
          continue;
        }
        ++position_;
        return Token{TokenKind::kString, std::move(contents), 0, line_};
      }
      // Tabs are refused as well. Bytes from 0x80 up are not control characters and pass through
      // as they are.
      if (IsControl(c)) {
        throw EReadError(line_, "a control character (" + DescribeCharacter(c) + ") in a string");
      }
      contents += c;
      ++position_;
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
  int line_ = 1;
};

class Parser {
 public:
  // Loads the first token; from here on `token_` is the next one not yet used, and a lexical fault
  // at the very start is thrown by the constructor.
  explicit Parser(std::string_view text) : lexer_(text) { Advance(); }

  FormObject ParseDefinition() {
    SkipEmptyLines();
    if (!IsKeyword("object")) {
      Fail("expected 'object' at the start of the definition, found " + Describe(token_));
    }
    FormObject root = ParseObject(1);
    SkipEmptyLines();
    if (token_.kind != TokenKind::kEndOfText) {
      Fail("unexpected " + Describe(token_) + " after the final 'end'");
    }
    return root;
  }

 private:
  void Advance() { token_ = lexer_.Next(); }

  void SkipEmptyLines() {
    while (token_.kind == TokenKind::kEndOfLine)
      Advance();
  }

  bool IsKeyword(std::string_view word) const {
    // The kind is compared too, so the string 'end' is never taken for the keyword; case counts.
    return token_.kind == TokenKind::kName && token_.text == word;
  }

  bool IsSymbol(char symbol) const {
    return token_.kind == TokenKind::kSymbol && token_.text[0] == symbol;
  }

  [[noreturn]] void Fail(std::string_view what) const { throw EReadError(token_.line, what); }

  std::string ExpectName(std::string_view expected) {
    if (token_.kind != TokenKind::kName) {
      Fail("expected " + std::string(expected) + ", found " + Describe(token_));
    }
    std::string name = std::move(token_.text);
    Advance();
    return name;
  }

  void ExpectSymbol(char symbol, std::string_view context) {
    if (!IsSymbol(symbol)) {
      Fail("expected '" + std::string(1, symbol) + "' " + std::string(context) + ", found " +
           Describe(token_));
    }
    Advance();
  }

  // The end of the text ends a line too; a missing 'end' is reported by whoever needs it.
  void ExpectEndOfLine(std::string_view context) {
    if (token_.kind == TokenKind::kEndOfText)
      return;
    if (token_.kind != TokenKind::kEndOfLine) {
      Fail("expected the end of the line " + std::string(context) + ", found " + Describe(token_));
    }
    Advance();
  }

  // `depth` counts this object: the root is at depth 1.
  FormObject ParseObject(int depth) {
    if (depth > kMaxFormNesting) {
      Fail("objects are nested more than " + std::to_string(kMaxFormNesting) + " levels deep");
    }
    FormObject object;
    // Taken before Advance, so it is the line of the word 'object', which the message for a
    // missing 'end' quotes.
    object.line = token_.line;
    Advance();
    object.name = ExpectName("an object name after 'object'");
    ExpectSymbol(':', "after the object name " + Quoted(object.name));
    object.class_name = ExpectName("a class name after '" + object.name + ":'");
    ExpectEndOfLine("after the class name " + Quoted(object.class_name));
    ParseObjectBody(object, depth);
    return object;
  }

  // Fills `object` until its 'end'. Properties and children keep the order of the text.
  void ParseObjectBody(FormObject& object, int depth) {
    while (true) {
      SkipEmptyLines();
      if (token_.kind == TokenKind::kEndOfText) {
        Fail("missing 'end' of the object " + Quoted(object.name) + " begun on line " +
             std::to_string(object.line));
      }
      // Both keywords are name tokens and have to be tested before the property branch.
      if (IsKeyword("end")) {
        Advance();
        ExpectEndOfLine("after 'end'");
        return;
      }
      if (IsKeyword("object")) {
        object.children.push_back(ParseObject(depth + 1));
      } else if (token_.kind == TokenKind::kName) {
        // A child list that is no longer empty marks that the properties are over.
        if (!object.children.empty()) {
          Fail("the property " + Quoted(token_.text) + " comes after the objects inside " +
               Quoted(object.name) + "; properties must come first");
        }
        object.properties.push_back(ParseProperty());
      } else {
        Fail("expected a property, 'object' or 'end', found " + Describe(token_));
      }
    }
  }

  FormProperty ParseProperty() {
    FormProperty property;
    property.line = token_.line;
    property.name = std::move(token_.text);
    Advance();
    ExpectSymbol('=', "after the property name " + Quoted(property.name));
    property.value = ParseValue(property.name);
    ExpectEndOfLine("after the value of " + Quoted(property.name));
    return property;
  }

  FormValue ParseValue(const std::string& property) {
    FormValue value;
    switch (token_.kind) {
      case TokenKind::kInteger:
        value.kind = FormValueKind::kInteger;
        value.integer = token_.integer;
        Advance();
        return value;
      case TokenKind::kString:
        return ParseJoinedStrings();
      case TokenKind::kName:
        value.kind = FormValueKind::kIdentifier;
        value.text = std::move(token_.text);
        Advance();
        return value;
      default:
        if (IsSymbol('['))
          return ParseSet(property);
        Fail("expected a value for " + Quoted(property) + ", found " + Describe(token_));
    }
  }

  // Long strings are stored as pieces joined by '+', possibly over several lines.
  FormValue ParseJoinedStrings() {
    FormValue value;
    value.kind = FormValueKind::kString;
    value.text = std::move(token_.text);
    Advance();
    // `'ab' + 'cd'` becomes abcd. Line ends are skipped only after the '+', so a value whose line
    // ends without one is complete.
    while (IsSymbol('+')) {
      Advance();
      SkipEmptyLines();
      if (token_.kind != TokenKind::kString) {
        Fail("expected a string after '+', found " + Describe(token_));
      }
      value.text += token_.text;
      Advance();
    }
    return value;
  }

  FormValue ParseSet(const std::string& property) {
    FormValue value;
    value.kind = FormValueKind::kSet;
    Advance();
    // An empty set needs its own case, because the loop starts by demanding a name.
    if (IsSymbol(']')) {
      Advance();
      return value;
    }
    const std::string context = " in the set of " + Quoted(property);
    while (true) {
      value.elements.push_back(ExpectName("a name" + context));
      if (IsSymbol(']'))
        break;
      ExpectSymbol(',', "or ']'" + context);
    }
    Advance();
    return value;
  }

  Lexer lexer_;
  Token token_;
};

}  // namespace

FormObject ParseFormText(std::string_view text) {
  if (text.size() > kMaxTextBytes) {
    throw EReadError(1, "the definition is larger than " +
                            std::to_string(kMaxTextBytes / (1024 * 1024)) + " MiB");
  }
  return Parser(text).ParseDefinition();
}
