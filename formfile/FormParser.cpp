#include "formfile/FormParser.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "formfile/EReadError.h"
#include "formfile/FormLexer.h"
#include "formfile/MessageText.h"

namespace {

// The words of a message's context: given as they are, or made by a function, which is called
// only when there is a message to give, so that a definition read without one builds no words.
template <class Context>
std::string Words(const Context& context) {
  if constexpr (std::is_invocable_v<const Context&>)
    return context();
  else
    return std::string(context);
}

class Parser {
 public:
  Parser(std::string_view text, FormTextReader& reader) : lexer_(text), reader_(reader) {
    // The methods expect `token_` to hold the first token not yet used, so one is read before
    // parsing starts. A fault in that token is thrown from here.
    Advance();
  }

  void ParseDefinition() {
    SkipEmptyLines();
    if (!IsKeyword("object")) {
      Fail("expected 'object' at the start of the definition, found " + Describe(token_));
    }
    ParseObject(1);
    SkipEmptyLines();
    if (token_.kind != TokenKind::kEndOfText) {
      Fail("unexpected " + Describe(token_) + " after the final 'end'");
    }
  }

 private:
  void Advance() { token_ = lexer_.Next(); }

  void SkipEmptyLines() {
    while (token_.kind == TokenKind::kEndOfLine)
      Advance();
  }

  bool IsKeyword(std::string_view word) const {
    return token_.kind == TokenKind::kName && token_.text == word;
  }

  bool IsSymbol(char symbol) const {
    return token_.kind == TokenKind::kSymbol && token_.text[0] == symbol;
  }

  [[noreturn]] void Fail(std::string_view what) const { throw EReadError(token_.line, what); }

  template <class Context>
  std::string ExpectName(const Context& expected) {
    if (token_.kind != TokenKind::kName) {
      Fail("expected " + Words(expected) + ", found " + Describe(token_));
    }
    std::string name = std::move(token_.text);
    Advance();
    return name;
  }

  template <class Context>
  void ExpectSymbol(char symbol, const Context& context) {
    if (!IsSymbol(symbol)) {
      Fail("expected '" + std::string(1, symbol) + "' " + Words(context) + ", found " +
           Describe(token_));
    }
    Advance();
  }

  // The end of the text ends a line too; a missing 'end' is reported by whoever needs it. The
  // line end is left for the next item to pass, so that the reader hears of this line before
  // anything of the next is read.
  template <class Context>
  void ExpectEndOfLine(const Context& context) const {
    if (token_.kind != TokenKind::kEndOfLine && token_.kind != TokenKind::kEndOfText) {
      Fail("expected the end of the line " + Words(context) + ", found " + Describe(token_));
    }
  }

  // `depth` counts this object: the root is at depth 1.
  void ParseObject(int depth) {
    if (depth > kMaxFormNesting) {
      Fail("objects are nested more than " + std::to_string(kMaxFormNesting) + " levels deep");
    }
    FormObject object;
    object.line = token_.line;
    Advance();
    object.name = ExpectName("an object name after 'object'");
    ExpectSymbol(':', [&] { return "after the object name " + Quoted(object.name); });
    object.class_name =
        ExpectName([&] { return "a class name after '" + Abbreviated(object.name) + ":'"; });
    ExpectEndOfLine([&] { return "after the class name " + Quoted(object.class_name); });
    reader_.BeginObject(object);
    ParseObjectBody(object, depth);
    reader_.EndObject();
  }

  void ParseObjectBody(const FormObject& object, int depth) {
    // Properties and objects are handed on and not kept here, so this flag is what remembers that
    // a nested object has been seen.
    bool has_objects = false;
    while (true) {
      SkipEmptyLines();
      if (token_.kind == TokenKind::kEndOfText) {
        Fail("missing 'end' of the object " + Quoted(object.name) + " begun on line " +
             std::to_string(object.line));
      }
      // 'end' and 'object' are ordinary name tokens, so both must be tested before the property
      // branch, which would take them for property names.
      if (IsKeyword("end")) {
        Advance();
        ExpectEndOfLine("after 'end'");
        return;
      }
      if (IsKeyword("object")) {
        ParseObject(depth + 1);
        has_objects = true;
      } else if (token_.kind == TokenKind::kName) {
        if (has_objects) {
          Fail("the property " + Quoted(token_.text) + " comes after the objects inside " +
               Quoted(object.name) + "; properties must come first");
        }
        reader_.Property(ParseProperty());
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
    try {
      ExpectSymbol('=', [&] { return "after the property name " + Quoted(property.name); });
      property.value = ParseValue(property.name);
    } catch (const ENotUtf8& fault) {
      throw EReadError(fault.Line(), "the value of " + Quoted(property.name) +
                                         " is a string that is not UTF-8: " + fault.Fault());
    }
    ExpectEndOfLine([&] { return "after the value of " + Quoted(property.name); });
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
    // The line may break after '+' but not before it: a '+' that starts a line is no part of the
    // value. A '+' with a digit right behind it comes from the lexer as an integer and ends the
    // loop.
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
    if (IsSymbol(']')) {
      Advance();
      return value;
    }
    const auto context = [&] { return " in the set of " + Quoted(property); };
    while (true) {
      if (value.elements.size() == kMaxSetNames) {
        Fail("the set of " + Quoted(property) + " lists more than " + std::to_string(kMaxSetNames) +
             " names; a set has at most " + std::to_string(kMaxSetNames) + " members");
      }
      value.elements.push_back(ExpectName([&] { return "a name" + context(); }));
      if (IsSymbol(']'))
        break;
      ExpectSymbol(',', [&] { return "or ']'" + context(); });
    }
    Advance();
    return value;
  }

  FormLexer lexer_;
  FormTextReader& reader_;
  Token token_;
};

// Keeps every object until its end, then hangs it in the one around it.
class TreeBuilder : public FormTextReader {
 public:
  // `open_` is a stack of the objects begun and not yet ended, the innermost last.
  void BeginObject(const FormObject& object) override { open_.push_back(object); }
  void Property(const FormProperty& property) override {
    open_.back().properties.push_back(property);
  }
  void EndObject() override {
    // Taken out before the pop destroys it. After the pop, back() is the enclosing object, or the
    // stack is empty and this was the root.
    FormObject ended = std::move(open_.back());
    open_.pop_back();
    if (open_.empty())
      root_ = std::move(ended);
    else
      open_.back().children.push_back(std::move(ended));
  }

  FormObject TakeRoot() { return std::move(root_); }

 private:
  std::vector<FormObject> open_;
  FormObject root_;
};

}  // namespace

void ReadFormText(std::string_view text, FormTextReader& reader) {
  if (text.size() > kMaxFormTextBytes) {
    throw EReadError(1, "the definition is larger than " +
                            std::to_string(kMaxFormTextBytes / (1024 * 1024)) + " MiB");
  }
  Parser(text, reader).ParseDefinition();
}

FormObject ParseFormText(std::string_view text) {
  TreeBuilder builder;
  ReadFormText(text, builder);
  return builder.TakeRoot();
}
