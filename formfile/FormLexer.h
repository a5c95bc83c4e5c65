#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "formfile/EReadError.h"

// The words of a window definition's text. Integers are 32-bit with an optional sign. Strings
// are single-quoted UTF-8 in which '' stands for one quote; each piece of a joined string is
// UTF-8 on its own. Names may be dotted, as in Font.Name. Outside strings only ASCII is allowed.

enum class TokenKind { kName, kInteger, kString, kSymbol, kEndOfLine, kEndOfText };

struct Token {
  TokenKind kind = TokenKind::kEndOfText;
  std::string text;  // a name, a string's contents or a symbol
  int integer = 0;
  int line = 1;
};

// The token as a message names it: "'end'", "the number 7", "the end of the line".
std::string Describe(const Token& token);

// A string that is not UTF-8. Whoever knows what the string is the value of says so.
class ENotUtf8 : public EReadError {
 public:
  ENotUtf8(int line, std::string fault)
      : EReadError(line, "a string that is not UTF-8: " + fault),
        line_(line),
        fault_(std::move(fault)) {}
  int Line() const { return line_; }
  const std::string& Fault() const { return fault_; }

 private:
  int line_;
  std::string fault_;
};

// Reads `text` token by token; the text must outlive the lexer. Lines end in LF, CR LF or CR.
// Raises an EReadError naming the line and the fault.
class FormLexer {
 public:
  explicit FormLexer(std::string_view text);

  // After the end of the text, every call returns kEndOfText.
  Token Next();

 private:
  bool AtEnd() const { return position_ >= text_.size(); }
  bool IsDigitAt(std::size_t at) const;
  bool IsNameCharAt(std::size_t at) const;
  bool IsNameStartAt(std::size_t at) const;

  void SkipBlanks();
  bool IsLineEndAt(std::size_t at) const;
  Token ReadEndOfLine();
  Token ReadName();
  Token ReadInteger();
  Token ReadString();

  std::string_view text_;
  std::size_t position_ = 0;
  int line_ = 1;
};
