#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

#include "desktop/Exception.h"
#include "formfile/FormParser.h"

// Prints the words of a window definition that a fuzzer should know, one a line, each once, in
// the order the definition first names them: every object's class and name, then its handler and
// caption where it has them, the caption quoted as the definition writes it.

namespace {

void Print(const std::string& word, std::set<std::string>& printed) {
  if (printed.insert(word).second)
    std::cout << word << '\n';
}

std::string QuotedAsWritten(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text)
    quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

void PrintWordsOf(const FormObject& object, std::set<std::string>& printed) {
  Print(object.class_name, printed);
  Print(object.name, printed);
  for (const char* name : {"OnClick", "Caption"}) {
    for (const FormProperty& property : object.properties) {
      if (property.name == name)
        Print(property.value.kind == FormValueKind::kString ? QuotedAsWritten(property.value.text)
                                                            : property.value.text,
              printed);
    }
  }
  for (const FormObject& child : object.children)
    PrintWordsOf(child, printed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: print_form_words DEFINITION\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  try {
    std::set<std::string> printed;
    PrintWordsOf(ParseFormText(text), printed);
  } catch (const Exception& error) {
    std::cerr << argv[1] << ": " << error.Message() << '\n';
    return 1;
  }
  return 0;
}
