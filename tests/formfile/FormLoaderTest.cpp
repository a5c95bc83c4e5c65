/*
 * Loads form definitions into real form objects and checks what was built or how the load failed.
 * The program's own definition is compared with the tables of expected bounds, captions and
 * pictures, and its buttons are clicked to prove their handlers are bound. Most fault tests
 * instead edit kMiniDefinition, a short text for the TMini form, and load it with the resources of
 * FormLoaderFaultTest. The shared list of changes is applied to the program's own definition. A
 * fresh form is used for each load, since a failed one can leave components behind.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/Unit1.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/ModelFrame.h"
#include "desktop/TButton.h"
#include "desktop/TImage.h"
#include "formfile/BmpReader.h"
#include "formfile/EReadError.h"
#include "formfile/FormLoader.h"
#include "tests/formfile/BrokenInputs.h"
#include "tests/support/ExpectedPixels.h"
#include "tests/support/Pictures.h"
#include "tests/support/ProgramTable.h"
#include "tests/support/ThrowsMessage.h"

// Must stay outside the unnamed namespace to refer to the function that is linked in from
// elsewhere.
std::span<const EmbeddedFile> TestResourceFiles();

namespace {

// A span of the pointer and the length: libc++ 13 has no span of a string_view.
std::span<const std::byte> AsBytes(std::string_view text) {
  // A view without a copy, so the text must outlive the load.
  return std::as_bytes(std::span(text.data(), text.size()));
}

// Gathers the four values in the order of Bounds, so that one comparison covers position and size.
Bounds BoundsOf(const TControl& control) {
  return {control.GetLeft(), control.GetTop(), control.GetWidth(), control.GetHeight()};
}

TEST(FormLoaderTest, TheProgramsDefinitionSetsUpTheWholeWindow) {
  const EmbeddedResources resources(TestResourceFiles());
  TForm1 form(nullptr);
  LoadFormDefinition(form, resources.Find("TFORM1"), resources);

  EXPECT_EQ(form.GetName(), "Form1");
  EXPECT_EQ(BoundsOf(form), kFormBounds);
  EXPECT_EQ(form.GetCaption(), kFormCaption);
  EXPECT_EQ(form.GetColor(), TColor::clBtnFace);
  EXPECT_EQ(form.GetFont().Name, "MS Sans Serif");
  EXPECT_EQ(form.GetFont().Height, -11);
  EXPECT_EQ(form.GetFont().Color, TColor::clWindowText);
  EXPECT_EQ(form.GetFont().Charset, kDefaultCharset);
  EXPECT_EQ(form.GetFont().Style, TFontStyles{});
  EXPECT_EQ(form.GetPixelsPerInch(), 96);
  EXPECT_EQ(form.GetTextHeight(), 13);
  EXPECT_FALSE(form.GetOldCreateOrder());
  // Two images and the buttons of the table; a component too many in the definition fails here.
  EXPECT_EQ(form.GetComponentCount(), static_cast<int>(2 + kProgramButtons.size()));

  for (const ProgramImage& area : {kPictureArea, kResultArea}) {
    // The table holds pointers to members, so this reads the form's published field itself. The
    // null check has to stop the test before the pointer is used.
    const TImage* image = form.*area.member;
    ASSERT_NE(image, nullptr) << area.name;
    EXPECT_EQ(image->GetName(), area.name);
    EXPECT_EQ(image->GetOwner(), &form) << area.name;
    EXPECT_EQ(form.FindComponent(image->GetName()), image) << area.name;
    EXPECT_EQ(BoundsOf(*image), area.bounds) << area.name;
  }
  TBitmap picture;
  // Decoded a second time straight from the resource, as the reference for what the loader put in
  // Image1.
  LoadBitmapFromBmp(picture, resources.Find("PICTURE"));
  const TBitmap& shown = form.Image1->GetPicture().GetBitmap();
  EXPECT_EQ(shown.GetWidth(), kBuiltInPicture.width);
  EXPECT_EQ(shown.GetHeight(), kBuiltInPicture.height);
  EXPECT_EQ(shown.GetPixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(PixelsOf(shown), PixelsOf(picture));
  // Has to come before the clicks below, which fill Image2.
  EXPECT_TRUE(form.Image2->GetPicture().GetBitmap().Empty());

  Presses presses;
  for (std::size_t index = 0; index < kProgramButtons.size(); ++index) {
    const ProgramButton& expected = kProgramButtons[index];
    TButton* button = form.*expected.member;
    ASSERT_NE(button, nullptr) << expected.name;
    EXPECT_EQ(button->GetName(), expected.name);
    EXPECT_EQ(button->GetOwner(), &form) << expected.name;
    EXPECT_EQ(BoundsOf(*button), expected.bounds) << expected.name;
    EXPECT_EQ(button->GetCaption(), expected.caption) << expected.name;
    // The table lists the buttons in tab order, so the index is the expected value.
    EXPECT_EQ(button->GetTabOrder(), static_cast<int>(index)) << expected.name;

    // Its click is bound to the handler that shows its transform of the picture.
    button->Click();
    // The form is kept from one button to the next, so the expected picture follows from all the
    // clicks so far, not from the latest alone.
    presses.emplace_back(expected);
    EXPECT_EQ(ColoursOf(form.Image2->GetPicture().GetBitmap()),
              WindowAfter(presses).result.value().pixels)
        << expected.name;
  }
}

// A window of two components, small enough that each fault below is a one-line change.
class TMini : public TForm {
 public:
  // Both fields start null and are filled by the loader through Published.
  TImage* Image1 = nullptr;
  TButton* Button1 = nullptr;
  void Button1Click(TObject* sender) { clicked_by.push_back(sender); }

  TMini() : TForm(nullptr) {}
  std::string_view ClassName() const override { return "TMini"; }
  // Ties the names used in the text to this object's fields and handler. They must match
  // kMiniDefinition letter for letter, or the load of the unchanged text fails.
  PublishedMembers Published() override {
    return {{Publish("Image1", Image1), Publish("Button1", Button1)},
            {Publish("Button1Click", *this, &TMini::Button1Click)}};
  }

  // One entry for a click, holding its sender, so a test sees both how often and from where the
  // handler was called.
  std::vector<TObject*> clicked_by;
};

// The numbers at the right are the lines that the expected messages name, so inserting a line
// means correcting those messages. The tests also find their places by searching this text: a
// snippet they replace must keep its exact spacing and, for the table of faults, occur once.
constexpr std::string_view kMiniDefinition =
    "object Mini: TMini\n"                // 1
    "  Left = 1\n"                        // 2
    "  Width = 100\n"                     // 3
    "  Height = 80\n"                     // 4
    "  Caption = 'Mini'\n"                // 5
    "  Font.Style = [fsBold]\n"           // 6
    "  object Image1: TImage\n"           // 7
    "    Width = 3\n"                     // 8
    "    Height = 2\n"                    // 9
    "    Picture.Resource = 'PICTURE'\n"  // 10
    "  end\n"                             // 11
    "  object Button1: TButton\n"         // 12
    "    Width = 20\n"                    // 13
    "    Height = 10\n"                   // 14
    "    OnClick = Button1Click\n"        // 15
    "  end\n"                             // 16
    "end\n";                              // 17

class FormLoaderFaultTest : public testing::Test {
 protected:
  std::span<const std::byte> Picture() const { return real_.Find("PICTURE"); }

  // Members are initialised in the order they are declared: files_ takes its bytes from real_, and
  // resources_ is built on files_. Reordering them would read a member before it exists.
  const EmbeddedResources real_{TestResourceFiles()};
  // The first half of the picture keeps its headers but loses pixel rows, which is how a load
  // reaches the "bitmap data truncated" message.
  const EmbeddedFile files_[3] = {{"PICTURE", Picture()},
                                  {"HALF_PICTURE", Picture().first(Picture().size() / 2)},
                                  {"TEXT", real_.Find("TFORM1")}};
  const EmbeddedResources resources_{files_};
};

// The baseline for the fault tests: since the unchanged text loads, a failure there comes from the
// edit.
TEST_F(FormLoaderFaultTest, TheUnchangedDefinitionLoads) {
  TMini form;
  LoadFormDefinition(form, AsBytes(kMiniDefinition), resources_);
  EXPECT_EQ(form.GetFont().Style, TFontStyles{.Bold = true});
  EXPECT_EQ(form.Image1->GetPicture().GetBitmap().GetWidth(), kBuiltInPicture.width);
  form.Button1->Click();
  EXPECT_EQ(form.clicked_by, std::vector<TObject*>{form.Button1});
}

// The least height is the one that leaves a row of pixels inside the frame.
TEST_F(FormLoaderFaultTest, BoundsAtTheEdgeOfWhatScreensHoldLoad) {
  std::string definition(kMiniDefinition);
  const std::string_view bounds = "  Left = 1\n  Width = 100\n  Height = 80\n";
  const int least_height = kModelFrame.Height() + 1;
  // Replaces the three lines as one block and adds a Top, which the original text does not have.
  // 32767 is the upper limit that the size messages quote, and the negative Left tries the
  // opposite edge.
  definition.replace(definition.find(bounds), bounds.size(),
                     "  Left = -32767\n  Top = 32767\n  Width = 32767\n  Height = " +
                         std::to_string(least_height) + "\n");
  TMini form;
  LoadFormDefinition(form, AsBytes(definition), resources_);
  EXPECT_EQ(BoundsOf(form), (Bounds{-32767, 32767, 32767, least_height}));
}

TEST_F(FormLoaderFaultTest, EachFaultIsReportedWithWhatAndWhere) {
  struct Fault {
    std::string_view replaced;
    std::string_view replacement;
    std::string_view message;
  };
  // The rest are in broken-inputs.txt, made in the program's own definition; these need a
  // window of the test's own.
  const Fault faults[] = {
      {"  object Button1: TButton\n    Width = 20\n    Height = 10\n    OnClick = Button1Click\n"
       "  end\n",
       "", "Line 1: the definition never creates the published field 'Button1' of TMini"},
      {"'PICTURE'", "'HALF_PICTURE'",
       "Line 10: Image1.Picture.Resource: the resource 'HALF_PICTURE' is not a valid bitmap: "
       "bitmap data truncated"},
      // A form or control given no size would never be seen.
      {"    Height = 2\n", "",
       "Line 7: Image1 (TImage) is given no Height; without one it is never "
       "seen (1 to 32767)"},
      {"    Width = 20\n", "", "Line 12: Button1 (TButton) is given no Width"},
      {"  Width = 100\n  Height = 80\n", "", "Line 1: Mini (TMini) is given no Width"},
  };
  for (const Fault& fault : faults) {
    std::string definition(kMiniDefinition);
    const std::size_t at = definition.find(fault.replaced);
    ASSERT_NE(at, std::string::npos) << fault.replaced;
    // Together with the check above, this makes sure the text occurs exactly once, so that the
    // edit falls on the line the message names.
    ASSERT_EQ(definition.find(fault.replaced, at + 1), std::string::npos) << fault.replaced;
    definition.replace(at, fault.replaced.size(), fault.replacement);

    TMini form;
    EXPECT_THROW_MESSAGE(LoadFormDefinition(form, AsBytes(definition), resources_), EReadError,
                         fault.message)
        << definition;
  }
}

// The list that the fuzzers' seeds come from too, made in the program's own definition as
// fuzz_form_load loads it.
TEST(FormLoaderTest, EachChangeToTheProgramsDefinitionIsReportedWithWhatAndWhere) {
  const EmbeddedResources real(TestResourceFiles());
  const std::span<const std::byte> shipped = real.Find("TFORM1");
  // Views the embedded bytes as text without copying; `real` has to outlive it.
  const std::string_view definition(reinterpret_cast<const char*>(shipped.data()), shipped.size());
  // A table of two resources for the loads themselves. The list of changes is still read from
  // `real`, which holds it.
  const EmbeddedFile files[] = {{"PICTURE", real.Find("PICTURE")}, {"TFORM1", shipped}};
  const EmbeddedResources resources(files);
  const BrokenInputs inputs = ReadBrokenInputs(real);
  // Keeps an empty list from passing as a success.
  ASSERT_FALSE(inputs.definition_changes.empty());
  for (const DefinitionChange& change : inputs.definition_changes) {
    const std::string changed = Changed(definition, change);
    TForm1 form(nullptr);
    // A change with `says` must fail with that message, whose line is worked out from the
    // unchanged definition. One without it must load.
    if (change.says) {
      EXPECT_THROW_MESSAGE(LoadFormDefinition(form, AsBytes(changed), resources), EReadError,
                           ExpectedMessage(definition, change))
          << change.becomes;
    } else {
      EXPECT_NO_THROW(LoadFormDefinition(form, AsBytes(changed), resources)) << change.becomes;
    }
  }
}

// A name of any length is cut in the message as a number is, so that the message, and the box
// that shows it, stay small whatever the definition holds.
TEST_F(FormLoaderFaultTest, EveryMessageStaysShortWhateverTheNamesInIt) {
  // 1 << 20 is 1,048,576 characters, so a message that carried the name whole would far exceed the
  // limit of 500 below.
  const std::string name(1 << 20, 'N');
  const std::string shown = name.substr(0, 24) + "...";
  struct Fault {
    std::string_view replaced;
    std::string replacement;
  };
  // Puts the long name in turn where a component, class, property, value, set element, handler or
  // resource is named, and also where an = is missing or text trails a value. The last one nests a
  // control inside Image1.
  const Fault faults[] = {
      {"Image1: TImage", name + ": TImage"},
      {"Button1: TButton", "Button1: " + name},
      {"  Left = 1", "  " + name + " = 1"},
      {"  Left = 1", "  " + name + " 1"},
      {"  Left = 1", "  Left = 1 " + name},
      {"  Left = 1", "  Color = " + name},
      {"  Left = 1", "  OldCreateOrder = " + name},
      {"  Left = 1", "  Font.Charset = " + name},
      {"[fsBold]", "[" + name + "]"},
      {"= Button1Click", "= " + name},
      {"'PICTURE'", "'" + name + "'"},
      {"    Picture.Resource", "    object " + name + ": TImage\n    end\n    Picture.Resource"},
  };
  for (const Fault& fault : faults) {
    std::string definition(kMiniDefinition);
    definition.replace(definition.find(fault.replaced), fault.replaced.size(), fault.replacement);
    TMini form;
    try {
      LoadFormDefinition(form, AsBytes(definition), resources_);
      // Reached when nothing was thrown. The text is clipped here, and in the check of the size,
      // so that a failure does not print a megabyte.
      ADD_FAILURE() << "loads: " << fault.replacement.substr(0, 40);
    } catch (const EReadError& error) {
      EXPECT_LT(error.Message().size(), 500u) << error.Message().substr(0, 500);
      // Being short is not enough: the first 24 characters and the dots must still tell the reader
      // which name is meant.
      EXPECT_NE(error.Message().find(shown), std::string::npos) << error.Message();
    }
  }
}

// Each fault is told in the order of the text: nothing after the first is read, so that a large
// definition costs nothing past its first fault, and a fault further on never hides it.
TEST_F(FormLoaderFaultTest, TheFirstFaultEndsTheLoadBeforeTheRestIsRead) {
  std::string definition(kMiniDefinition);
  // Eleven characters are the whole second line with its newline, so the unknown property takes
  // its place and the lines after it keep their numbers.
  definition.replace(definition.find("  Left = 1\n"), 11, "  Right = 1\n");
  // rfind picks the end that closes the form, not those of the two controls. In its place come a
  // second Image1 and a control byte, with nothing closed: trouble that must not show in the
  // message.
  definition.replace(definition.rfind("end\n"), 4, "  object Image1: TImage\n  \x01");
  TMini form;
  EXPECT_THROW_MESSAGE(LoadFormDefinition(form, AsBytes(definition), resources_), EReadError,
                       "Line 2: Mini (TMini) has no property 'Right'");
}

// The caller destroys the form after a failed load; whatever was made by then must be its own.
TEST_F(FormLoaderFaultTest, ComponentsMadeBeforeAFailureBelongToTheForm) {
  std::string definition(kMiniDefinition);
  definition.replace(definition.find("Button1Click"), 12, "Missing");
  TMini form;
  EXPECT_THROW(LoadFormDefinition(form, AsBytes(definition), resources_), EReadError);
  // Stops the test on a wrong count, since the lines below index the components. They come in the
  // order of the text, and the published fields point at the same objects the form owns.
  ASSERT_EQ(form.GetComponentCount(), 2);
  EXPECT_EQ(&form.GetComponent(0), form.Image1);
  EXPECT_EQ(&form.GetComponent(1), form.Button1);
}

}  // namespace
