#include "formfile/FormLexer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "formfile/EReadError.h"
#include "formfile/MessageText.h"

namespace {

// Editors on Windows like to start UTF-8 files with one.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The byte order marks of the encodings a definition saved by a Windows editor may be in instead,
// longest first: UTF-32's little-endian mark begins with UTF-16's.
struct OtherEncoding {
  std::string_view mark;
  const char* name;
};
constexpr OtherEncoding kOtherEncodings[] = {
    {{"\xFF\xFE\0\0", 4}, "UTF-32"},
    {{"\0\0\xFE\xFF", 4}, "UTF-32"},
    {"\xFF\xFE", "UTF-16"},
    {"\xFE\xFF", "UTF-16"},
};

void CheckIsUtf8Text(std::string_view text) {
  for (const OtherEncoding& encoding : kOtherEncodings) {
    if (text.starts_with(encoding.mark)) {
      throw EReadError(1, std::string("the definition is in ") + encoding.name +
                              " (it begins with its byte order mark); it must be UTF-8");
    }
  }
}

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
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// Appended to `text`: g++ 12 takes `"byte " + Hex(c)` for an overlapping copy.
void AppendHex(std::string& text, char c) {
  const auto byte = static_cast<unsigned char>(c);
  constexpr char kHex[] = "0123456789ABCDEF";
  text += "0x";
  text += kHex[byte >> 4];
  text += kHex[byte & 0xF];
}

std::string DescribeCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7F)
    return std::string("'") + c + "'";
  std::string described = "byte ";
  AppendHex(described, c);
  return described;
}

std::string DescribeBytes(std::string_view bytes) {
  std::string described = bytes.size() == 1 ? "byte" : "bytes";
  for (char c : bytes) {
    described += ' ';
    AppendHex(described, c);
  }
  return described;
}

bool IsContinuationAt(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// What can make a character no UTF-8 one. Overlong forms, UTF-16 surrogates and code points past
// U+10FFFF count: each face would show them as something other than what the definition seems
// to say.
enum class Utf8Fault { kNone, kNoLead, kNeverUtf8, kCutShort, kOverlong, kSurrogate, kPastMax };

// The fault of the character at `at`; `length` is set to its bytes. Only classifies, so that a
// valid character costs no more than its bytes.
Utf8Fault Utf8FaultAt(std::string_view text, std::size_t at, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 1)
    return Utf8Fault::kNone;
  if (length == 0)
    return Utf8Fault::kNoLead;
  if (lead >= 0xF8)
    return Utf8Fault::kNeverUtf8;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t next = 1; next < length; ++next) {
    if (!IsContinuationAt(text, at + next))
      return Utf8Fault::kCutShort;
    code = code << 6 | (static_cast<unsigned char>(text[at + next]) & 0x3F);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kShortest[length])
    return Utf8Fault::kOverlong;
  if (code >= 0xD800 && code <= 0xDFFF)
    return Utf8Fault::kSurrogate;
  if (code > 0x10FFFF)
    return Utf8Fault::kPastMax;
  return Utf8Fault::kNone;
}

std::string DescribeFault(Utf8Fault fault, std::string_view character) {
  const std::string lead = DescribeBytes(character.substr(0, 1));
  const std::string bytes = DescribeBytes(character);
  switch (fault) {
    case Utf8Fault::kNoLead:
      return lead + " begins no character";
    case Utf8Fault::kNeverUtf8:
      return lead + " is never part of UTF-8";
    case Utf8Fault::kCutShort:
      return "the character begun by " + lead + " is cut short";
    case Utf8Fault::kOverlong:
      return bytes + " are an overlong form";
    case Utf8Fault::kSurrogate:
      return bytes + " are a UTF-16 surrogate";
    case Utf8Fault::kPastMax:
    case Utf8Fault::kNone:
      break;
  }
  return bytes + " lie past U+10FFFF";
}

// Every face hands captions on as UTF-8; a stray byte would fail there, far from the line that
// holds it.
void CheckUtf8(std::string_view contents, int line) {
  std::size_t length = 0;
  for (std::size_t at = 0; at < contents.size(); at += length) {
    const Utf8Fault fault = Utf8FaultAt(contents, at, length);
    if (fault != Utf8Fault::kNone)
      throw ENotUtf8(line,
                     DescribeFault(fault, contents.substr(at, std::max<std::size_t>(length, 1))));
  }
}

}  // namespace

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

FormLexer::FormLexer(std::string_view text) : text_(text) {
  CheckIsUtf8Text(text_);
  if (text_.starts_with(kByteOrderMark))
    position_ = kByteOrderMark.size();
}

Token FormLexer::Next() {
  SkipBlanks();
  if (AtEnd())
    return Token{TokenKind::kEndOfText, "", 0, line_};
  const char c = text_[position_];
  if (IsLineEndAt(position_))
    return ReadEndOfLine();
  if (IsNameStart(c))
    return ReadName();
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

bool FormLexer::IsDigitAt(std::size_t at) const {
  return at < text_.size() && IsDigit(text_[at]);
}

bool FormLexer::IsNameCharAt(std::size_t at) const {
  return at < text_.size() && IsNameChar(text_[at]);
}

bool FormLexer::IsNameStartAt(std::size_t at) const {
  return at < text_.size() && IsNameStart(text_[at]);
}

void FormLexer::SkipBlanks() {
  while (!AtEnd() && (text_[position_] == ' ' || text_[position_] == '\t'))
    ++position_;
}

bool FormLexer::IsLineEndAt(std::size_t at) const {
  return at < text_.size() && (text_[at] == '\n' || text_[at] == '\r');
}

// CR LF is one line end, as a lone CR, from old Mac editors, is another.
Token FormLexer::ReadEndOfLine() {
  if (text_[position_] == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n')
    ++position_;
  ++position_;
  return Token{TokenKind::kEndOfLine, "", 0, line_++};
}

// Dotted names are one token, so that `Font.Name` is a property name in its own right.
Token FormLexer::ReadName() {
  const std::size_t start = position_;
  while (IsNameCharAt(position_))
    ++position_;
  while (!AtEnd() && text_[position_] == '.' && IsNameStartAt(position_ + 1)) {
    ++position_;
    while (IsNameCharAt(position_))
      ++position_;
  }
  return Token{TokenKind::kName, std::string(text_.substr(start, position_ - start)), 0, line_};
}

Token FormLexer::ReadInteger() {
  const std::size_t start = position_;
  const bool negative = text_[position_] == '-';
  if (!IsDigit(text_[position_]))
    ++position_;
  // One past the largest magnitude an int can hold; accumulation stops there.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
  std::int64_t magnitude = 0;
  while (IsDigitAt(position_)) {
    if (magnitude <= kLimit)
      magnitude = magnitude * 10 + (text_[position_] - '0');
    ++position_;
  }
  const std::string_view literal = text_.substr(start, position_ - start);
  if (IsNameCharAt(position_)) {
    throw EReadError(line_, "unexpected " + DescribeCharacter(text_[position_]) +
                                " after the number " + Abbreviated(literal));
  }
  if (magnitude > (negative ? kLimit : kLimit - 1)) {
    throw EReadError(line_, "the number " + Abbreviated(literal) +
                                " is out of range (-2147483648 to 2147483647)");
  }
  const auto value = static_cast<int>(negative ? -magnitude : magnitude);
  return Token{TokenKind::kInteger, std::string(literal), value, line_};
}

Token FormLexer::ReadString() {
  ++position_;
  std::string contents;
  while (true) {
    // The characters up to the next one that needs a look go in at once.
    const std::size_t run = position_;
    while (!AtEnd() && !IsLineEndAt(position_) && text_[position_] != '\'' &&
           !IsControl(text_[position_]))
      ++position_;
    contents.append(text_.substr(run, position_ - run));
    if (AtEnd() || IsLineEndAt(position_)) {
      throw EReadError(line_, "unterminated string: a string must end on the line it begins");
    }
    const char c = text_[position_];
    if (c == '\'') {
      if (position_ + 1 < text_.size() && text_[position_ + 1] == '\'') {
        contents += '\'';
        position_ += 2;
        continue;
      }
      ++position_;
      CheckUtf8(contents, line_);
      return Token{TokenKind::kString, std::move(contents), 0, line_};
    }
    throw EReadError(line_, "a control character (" + DescribeCharacter(c) + ") in a string");
  }
}
