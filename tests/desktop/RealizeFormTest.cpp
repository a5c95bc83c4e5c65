#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/Caption.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/RealizeForm.h"
#include "desktop/TApplication.h"
#include "formfile/StoredForms.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/ThrowsMessage.h"

namespace {

// A control that no backend has a face for.
class TLabel : public TControl {
 public:
  using TControl::TControl;
};

class HandMadeForm : public TForm {
 public:
  using TForm::TForm;
  std::string_view ClassName() const override { return "THandMadeForm"; }
  PublishedMembers Published() override { return {}; }

  // The form takes the control over through the unique_ptr; the cast relies on InsertComponent
  // returning the component just handed to it. The name matters because the backend's records and
  // the error message identify controls by it.
  template <class Control>
  Control& Add(const std::string& name) {
    auto& control = static_cast<Control&>(InsertComponent(std::make_unique<Control>(this)));
    control.SetName(name);
    return control;
  }
  TButton& AddButton(const std::string& name, int tab_order) {
    TButton& button = Add<TButton>(name);
    button.SetTabOrder(tab_order);
    return button;
  }
};

class RealizeFormTest : public testing::Test {
 protected:
  RealizeFormTest() { form_.SetName("Form1"); }

  // Order matters: members are built top down and destroyed in reverse, so no_forms_ finds
  // no_resources_ ready and form_ is gone before the application_ it was given.
  const EmbeddedResources no_resources_{{}};
  const StoredForms no_forms_{no_resources_};
  RecordingBackend backend_;
  TApplication application_{backend_, no_resources_, no_forms_};
  HandMadeForm form_{&application_};
};

// The form first, then what takes no focus, then the buttons in the order Tab visits them,
// equal tab orders in the definition's order.
TEST_F(RealizeFormTest, FacesAreMadeFormFirstAndButtonsLastByTabOrder) {
  // The buttons go in with tab orders 2, 0, 2, 1; ordered stably that is 0, 1, 2, 2, with Third
  // ahead of AlsoThird because it was added first.
  form_.AddButton("Third", 2);
  form_.Add<TImage>("Picture");
  form_.AddButton("First", 0);
  form_.AddButton("AlsoThird", 2);
  form_.Add<TImage>("Result");
  form_.AddButton("Second", 1);

  RealizeForm(form_, application_);

  EXPECT_EQ(backend_.made, (std::vector<std::string>{"Form1", "Picture", "Result", "First",
                                                     "Second", "Third", "AlsoThird"}));
  EXPECT_EQ(backend_.tab_stops,
            (std::vector<std::string>{"First", "Second", "Third", "AlsoThird"}));
}

// The model tells a face only what changes after it is made, so the walk brings each face up to
// date as it comes from the backend, before it asks for the next one.
TEST_F(RealizeFormTest, EachFaceIsBroughtUpToDateOnceAsItIsMade) {
  TButton& button = form_.AddButton("Button", 0);
  form_.Add<TImage>("Picture");

  RealizeForm(form_, application_);
  EXPECT_EQ(backend_.events,
            (std::vector<std::string>{"Form1 made", "Form1 bounds", "Form1 content", "Picture made",
                                      "Picture bounds", "Picture content", "Button made",
                                      "Button bounds", "Button content"}));

  backend_.events.clear();
  button.SetCaption("Pressed");
  EXPECT_EQ(backend_.events, std::vector<std::string>{"Button content"});
}

// A backend finds its own kind of face on a control, and a control without one is named.
TEST_F(RealizeFormTest, AFaceIsFoundOnlyAsTheKindItIs) {
  TImage& picture = form_.Add<TImage>("Picture");
  const char* not_realized =
      "The control 'Picture' has no window yet: create its form through the application first.";
  EXPECT_THROW_MESSAGE(FaceOf<RecordingFace>(picture), Exception, not_realized);

  RealizeForm(form_, application_);
  EXPECT_EQ(&FaceOf<RecordingImageFace>(picture), picture.GetFace());
  EXPECT_THROW_MESSAGE(FaceOf<RecordingButtonFace>(picture), Exception, not_realized);
}

TEST_F(RealizeFormTest, AnUnknownControlIsReportedByNameBeforeAnyFaceIsMade) {
  // Picture comes before the unknown control, so making faces while still checking would leave a
  // record in made and fail the last check.
  form_.Add<TImage>("Picture");
  form_.Add<TLabel>("Label1");

  EXPECT_THROW_MESSAGE(RealizeForm(form_, application_), Exception,
                       "The window cannot show its part 'Label1': this version of the program "
                       "has no face for that kind of control.");
  EXPECT_TRUE(backend_.made.empty());
}

// Our own exceptions are shown and the loop goes on; the first other one ends the loop and is
// held for Run to raise, and later ones are its echoes.
TEST_F(RealizeFormTest, APressIsGuardedAndTheFirstForeignExceptionIsHeld) {
  TButton& shown = form_.AddButton("Shown", 0);
  TButton& first = form_.AddButton("First", 1);
  TButton& echo = form_.AddButton("Echo", 2);
  shown.OnClick = [](TObject*) { throw Exception("Not enough memory."); };
  first.OnClick = [](TObject*) { throw std::logic_error("the first slip"); };
  echo.OnClick = [](TObject*) { throw std::runtime_error("its echo"); };
  RealizeForm(form_, application_);

  backend_.presses.at("Shown")();
  EXPECT_EQ(backend_.loop_ends, 0);
  backend_.presses.at("First")();
  backend_.presses.at("Echo")();

  EXPECT_EQ(backend_.messages, std::vector<std::string>{"Not enough memory."});
  // At least one, since the echo may ask the loop to end again.
  EXPECT_GE(backend_.loop_ends, 1);
  EventGuard& guard = application_.GetEventGuard();
  EXPECT_THROW_MESSAGE(guard.RethrowPending(), std::logic_error, "the first slip");
  EXPECT_NO_THROW(guard.RethrowPending()) << "what is held is raised once";
}

struct CaptionCase {
  const char* written;
  const char* given;
};

// A pair already in the text is not taken as an escape: two ampersands become four, so doubling a
// caption twice would change what it shows.
TEST(WithoutAcceleratorsTest, EachAmpersandIsDoubledAndNothingElseChanges) {
  const std::vector<CaptionCase> cases = {
      {"Gray", "Gray"}, {"R&ed", "R&&ed"},       {"&", "&&"},
      {"&&", "&&&&"},   {"좌 & 우", "좌 && 우"}, {"", ""},
  };
  for (const CaptionCase& c : cases)
    EXPECT_EQ(WithoutAccelerators(std::string_view(c.written)), c.given) << c.written;
  EXPECT_EQ(WithoutAccelerators(std::wstring_view(L"a&b")), L"a&&b");
}

}  // namespace
