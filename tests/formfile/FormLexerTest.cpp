#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "formfile/EReadError.h"
#include "formfile/FormLexer.h"
#include "tests/support/ThrowsMessage.h"

namespace {

std::vector<Token> TokensOf(std::string_view text) {
  FormLexer lexer(text);
  std::vector<Token> tokens;
  do {
    tokens.push_back(lexer.Next());
  } while (tokens.back().kind != TokenKind::kEndOfText);
  return tokens;
}

TEST(FormLexerTest, IntegersCoverTheWholeIntRange) {
  std::vector<int> integers;
  for (const Token& token : TokensOf("-2147483648 2147483647 +7 007")) {
    if (token.kind == TokenKind::kInteger)
      integers.push_back(token.integer);
  }
  EXPECT_EQ(integers, (std::vector<int>{-2147483647 - 1, 2147483647, 7, 7}));
}

TEST(FormLexerTest, MalformedWordsAreReportedWithTheirLine) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"object A: T\n  Caption = 'abc\nend", "Line 2: unterminated string"},
      {"object A: T\n  Caption = 'abc", "Line 2: unterminated string"},
      {"object A: T\n  Caption = 'a\tb'\nend",
       "Line 2: a control character (byte 0x09) in a string"},
      {"object A: T\n  Caption = 'a\0b'\nend"sv,
       "Line 2: a control character (byte 0x00) in a string"},
      {"object A: T\n  Left = 1\0\nend"sv, "Line 2: unexpected byte 0x00"},
      {"object A: T\n\x01\nend", "Line 2: unexpected byte 0x01"},
      {"object A: T\n  Caption = 좌\nend", "Line 2: unexpected byte 0xEC"},
      {"object A: T\n  // a note\nend", "Line 2: unexpected '/'"},
      {"object A: T\n  { a note }\nend", "Line 2: unexpected '{'"},
      {"object A: T\n  Left = 2147483648\nend", "Line 2: the number 2147483648 is out of range"},
      {"object A: T\n  Left = -2147483649\nend", "Line 2: the number -2147483649 is out of range"},
      {"object A: T\n  Left = 99999999999999999999999999999\nend",
       "Line 2: the number 999999999999999999999999... is out of range"},
      {"object A: T\n  Left = 12px\nend", "Line 2: unexpected 'p' after the number 12"},
      {"object A: T\n  Width = 1.5\nend", "Line 2: unexpected '.'"},
      {"object A: T\n  Font. = 1\nend", "Line 2: unexpected '.'"},
  };
  for (const Case& broken : cases) {
    EXPECT_THROW_MESSAGE(TokensOf(broken.text), EReadError, broken.message) << broken.text;
  }
}

}  // namespace
