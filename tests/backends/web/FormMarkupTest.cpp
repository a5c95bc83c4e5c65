#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/AppResources.h"
#include "app/Program.h"
#include "backends/web/WebBackend.h"
#include "desktop/EmbeddedResources.h"
#include "tests/support/ProgramTable.h"

namespace {

std::string Read(const char* name) {
  std::ifstream file(name);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string BoundsRule(const char* name, const Bounds& bounds) {
  std::ostringstream rule;
  rule << '#' << name << " {\n  left: " << bounds.left << "px;\n  top: " << bounds.top
       << "px;\n  width: " << bounds.width << "px;\n  height: " << bounds.height << "px;\n}\n";
  return rule.str();
}

// The program run on the markup page, as the build runs it for index.html and page.css: every
// control of the window at its bounds, the buttons with their captions in tab order after the
// pictures, so that the page shows from its first bytes the form that the module then lays out.
TEST(FormMarkupTest, TheProgramWritesItsFormAsTheWindowDefinitionHasIt) {
  std::remove("form.html");
  std::remove("form.css");
  const EmbeddedResources resources(AppResourceFiles());
  // Nothing ends the markup page's loop: the markup is written as it starts.
  const std::unique_ptr<Backend> backend = web_backend::MakeBackend([] {});
  ASSERT_EQ(RunProgramOn(*backend, resources), 0);
  const std::string html = Read("form.html");
  const std::string css = Read("form.css");
  std::size_t at = 0;
  for (const ProgramImage* image : {&kPictureArea, &kResultArea}) {
    EXPECT_NE(css.find(BoundsRule(image->name, image->bounds)), std::string::npos) << image->name;
    at = html.find(std::string("<canvas id=\"") + image->name + '"', at);
    EXPECT_NE(at, std::string::npos) << image->name << " in\n" << html;
  }
  for (const ProgramButton& button : kProgramButtons) {
    EXPECT_NE(css.find(BoundsRule(button.name, button.bounds)), std::string::npos) << button.name;
    at = html.find(std::string("<button id=\"") + button.name + "\" type=\"button\">" +
                       button.caption + "</button>",
                   at);
    EXPECT_NE(at, std::string::npos) << button.name << " in tab order in\n" << html;
  }
}

}  // namespace
