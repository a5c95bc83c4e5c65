/*
 * Runs the entry logic with a recording backend and checks the exit code and the messages shown.
 * Each test scripts the message loop or replaces a resource before calling Run, then reads what
 * the backend recorded. Failures that end the program give 1, while one inside HandleEvent leaves
 * the exit code at 0.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "desktop/TApplication.h"
#include "tests/app/HeadlessProgram.h"
#include "tests/support/ProgramTable.h"

namespace {

// Runs the program's entry logic on a backend without windows.
class ProgramTest : public testing::Test {
 protected:
  int Run() { return program_.Run(); }

  // Declared first, because the two references below are bound to its parts.
  HeadlessProgram program_;
  RecordingBackend& backend_ = program_.GetBackend();
  ResourceOverride& resources_ = program_.GetResources();
};

TEST_F(ProgramTest, ClosingTheWindowEndsTheProgramWithZero) {
  TForm* shown = nullptr;
  backend_.loop = [&shown](TForm& main_form) { shown = &main_form; };

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(backend_.initialized, 1);
  EXPECT_EQ(backend_.realized, 1);
  EXPECT_NE(shown, nullptr);
  EXPECT_TRUE(backend_.messages.empty());
}

TEST_F(ProgramTest, ABrokenDefinitionIsReportedOnceAndTheProgramEndsWithOne) {
  // Left needs a number, so the string on the second line makes the load fail there.
  resources_.Replace("TFORM1", "object Form1: TForm1\n  Left = 'far'\nend\n");
  bool loop_ran = false;
  backend_.loop = [&loop_ran](TForm&) { loop_ran = true; };

  EXPECT_EQ(Run(), 1);

  ASSERT_EQ(backend_.messages.size(), 1u);
  EXPECT_NE(backend_.messages[0].find("Line 2"), std::string::npos) << backend_.messages[0];
  EXPECT_FALSE(loop_ran);
}

TEST_F(ProgramTest, AForeignExceptionIsReportedWithAnEmptyMessage) {
  // Thrown straight from the loop, outside HandleEvent, and not derived from Exception, so its
  // text is not shown.
  backend_.loop = [](TForm&) { throw std::runtime_error("not one of ours"); };

  EXPECT_EQ(Run(), 1);

  EXPECT_EQ(backend_.messages, std::vector<std::string>{""});
}

// Events run through the application's dispatch: a failure is shown, and the loop goes on to
// the next click, which works.
TEST_F(ProgramTest, AFailingEventIsShownAndTheNextClickWorks) {
  int shown_width = 0;
  backend_.loop = [&shown_width](TForm&) {
    Application->HandleEvent([] { throw EOutOfMemory("no memory for the picture"); });
    Application->HandleEvent([] { Form1->Button4->Click(); });
    shown_width = Form1->Image2->GetPicture().GetBitmap().GetWidth();
  };

  EXPECT_EQ(Run(), 0);

  // Exactly one message also shows that the second click raised nothing.
  EXPECT_EQ(backend_.messages, std::vector<std::string>{"no memory for the picture"});
  EXPECT_EQ(shown_width, kBuiltInPicture.width);
}

}  // namespace
