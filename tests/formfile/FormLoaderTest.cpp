#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/Unit1.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/TButton.h"
#include "desktop/TImage.h"
#include "formfile/BmpReader.h"
#include "formfile/EReadError.h"
#include "formfile/FormLoader.h"
#include "tests/support/ExpectedPixels.h"
#include "tests/support/Pictures.h"
#include "tests/support/ProgramTable.h"
#include "tests/support/ThrowsMessage.h"

std::span<const EmbeddedFile> TestResourceFiles();

namespace {

// A span of the pointer and the length: libc++ 13 has no span of a string_view.
std::span<const std::byte> AsBytes(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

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
  EXPECT_EQ(form.GetComponentCount(), static_cast<int>(2 + kProgramButtons.size()));

  for (const ProgramImage& area : {kPictureArea, kResultArea}) {
    const TImage* image = form.*area.member;
    ASSERT_NE(image, nullptr) << area.name;
    EXPECT_EQ(image->GetName(), area.name);
    EXPECT_EQ(image->GetOwner(), &form) << area.name;
    EXPECT_EQ(form.FindComponent(image->GetName()), image) << area.name;
    EXPECT_EQ(BoundsOf(*image), area.bounds) << area.name;
  }
  TBitmap picture;
  LoadBitmapFromBmp(picture, resources.Find("PICTURE"));
  const TBitmap& shown = form.Image1->GetPicture().GetBitmap();
  EXPECT_EQ(shown.GetWidth(), kBuiltInPicture.width);
  EXPECT_EQ(shown.GetHeight(), kBuiltInPicture.height);
  EXPECT_EQ(shown.GetPixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(PixelsOf(shown), PixelsOf(picture));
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
    EXPECT_EQ(button->GetTabOrder(), static_cast<int>(index)) << expected.name;

    // Its click is bound to the handler that shows its transform of the picture.
    button->Click();
    presses.emplace_back(expected);
    EXPECT_EQ(ColoursOf(form.Image2->GetPicture().GetBitmap()),
              WindowAfter(presses).result.value().pixels)
        << expected.name;
  }
}

// A window of two components, small enough that each fault below is a one-line change.
class TMini : public TForm {
 public:
  TImage* Image1 = nullptr;
  TButton* Button1 = nullptr;
  void Button1Click(TObject* sender) { clicked_by.push_back(sender); }

  TMini() : TForm(nullptr) {}
  std::string_view ClassName() const override { return "TMini"; }
  PublishedMembers Published() override {
    return {{Publish("Image1", Image1), Publish("Button1", Button1)},
            {Publish("Button1Click", *this, &TMini::Button1Click)}};
  }

  std::vector<TObject*> clicked_by;
};

constexpr std::string_view kMiniDefinition =
    "object Mini: TMini\n"                // 1
    "  Left = 1\n"                        // 2
    "  Caption = 'Mini'\n"                // 3
    "  Font.Style = [fsBold]\n"           // 4
    "  object Image1: TImage\n"           // 5
    "    Width = 3\n"                     // 6
    "    Picture.Resource = 'PICTURE'\n"  // 7
    "  end\n"                             // 8
    "  object Button1: TButton\n"         // 9
    "    OnClick = Button1Click\n"        // 10
    "  end\n"                             // 11
    "end\n";                              // 12

class FormLoaderFaultTest : public testing::Test {
 protected:
  std::span<const std::byte> Picture() const { return real_.Find("PICTURE"); }

  const EmbeddedResources real_{TestResourceFiles()};
  const EmbeddedFile files_[3] = {{"PICTURE", Picture()},
                                  {"HALF_PICTURE", Picture().first(Picture().size() / 2)},
                                  {"TEXT", real_.Find("TFORM1")}};
  const EmbeddedResources resources_{files_};
};

TEST_F(FormLoaderFaultTest, TheUnchangedDefinitionLoads) {
  TMini form;
  LoadFormDefinition(form, AsBytes(kMiniDefinition), resources_);
  EXPECT_EQ(form.GetFont().Style, TFontStyles{.Bold = true});
  EXPECT_EQ(form.Image1->GetPicture().GetBitmap().GetWidth(), kBuiltInPicture.width);
  form.Button1->Click();
  EXPECT_EQ(form.clicked_by, std::vector<TObject*>{form.Button1});
}

TEST_F(FormLoaderFaultTest, BoundsAtTheEdgeOfWhatScreensHoldLoad) {
  std::string definition(kMiniDefinition);
  definition.replace(definition.find("  Left = 1\n"), 11,
                     "  Left = -32767\n  Top = 32767\n  Width = 32767\n  Height = 0\n");
  TMini form;
  LoadFormDefinition(form, AsBytes(definition), resources_);
  EXPECT_EQ(BoundsOf(form), (Bounds{-32767, 32767, 32767, 0}));
}

TEST_F(FormLoaderFaultTest, EachFaultIsReportedWithWhatAndWhere) {
  struct Fault {
    std::string_view replaced;
    std::string_view replacement;
    std::string_view message;
  };
  const Fault faults[] = {
      // The text itself.
      {"  Left = 1\n", "  Left 1\n", "Line 2: expected '=' after the property name 'Left'"},
      {"  Left = 1\n", "  Left = 2147483648\n", "Line 2: the number 2147483648 is out of range"},
      {"  end\nend\n", "  end\n", "Line 12: missing 'end' of the object 'Mini' begun on line 1"},
      {"    OnClick = Button1Click\n",
       "    Caption = '\x80\xC0\xAF\xED'\n    OnClick = Button1Click\n",
       "Line 10: the value of 'Caption' is a string that is not UTF-8: byte 0x80 begins no "
       "character"},
      // Classes.
      {"Mini: TMini", "Mini: TMaxi",
       "Line 1: the definition is of class 'TMaxi', but the form is a TMini"},
      {"Button1: TButton", "Button1: TLabel",
       "Line 9: unknown class 'TLabel' of 'Button1' (known: TImage, TButton)"},
      // Properties.
      {"  Left = 1\n", "  Right = 1\n", "Line 2: Mini (TMini) has no property 'Right'"},
      {"    Width = 3\n", "    Caption = 'x'\n",
       "Line 6: Image1 (TImage) has no property 'Caption'"},
      {"    Width = 3\n", "    Width = 3\n    Width = 4\n",
       "Line 7: Image1.Width is set twice (first on line 6)"},
      {"  Left = 1\n", "  Left = '1'\n", "Line 2: Mini.Left needs a number, not a string"},
      {"'Mini'", "Mini", "Line 3: Mini.Caption needs a string, not a name"},
      {"[fsBold]", "fsBold", "Line 4: Mini.Font.Style needs a set, not a name"},
      {"Button1Click", "[Button1Click]", "Line 10: Button1.OnClick needs a name, not a set"},
      {"  Left = 1\n", "  Color = clRed\n",
       "Line 2: Mini.Color: unknown colour 'clRed' (known: clBtnFace, clWindowText)"},
      {"  Left = 1\n", "  OldCreateOrder = Yes\n",
       "Line 2: Mini.OldCreateOrder: expected True or False, found 'Yes'"},
      {"[fsBold]", "[fsBold, fsWide]", "Line 4: Mini.Font.Style: unknown font style 'fsWide'"},
      {"  Left = 1\n", "  Font.Charset = KLINGON_CHARSET\n",
       "Line 2: Mini.Font.Charset: unknown character set 'KLINGON_CHARSET'"},
      {"Width = 3", "Width = -3",
       "Line 6: Image1.Width: A control cannot have a negative width (-3)."},
      // Bounds that no screen holds, where a face adding them up would overflow.
      {"  Left = 1\n", "  Left = 2147483647\n",
       "Line 2: Mini.Left: 2147483647 is off any screen (-32767 to 32767)"},
      {"  Left = 1\n", "  Top = -32768\n",
       "Line 2: Mini.Top: -32768 is off any screen (-32767 to 32767)"},
      {"Width = 3", "Width = 32768",
       "Line 6: Image1.Width: 32768 is larger than any screen (at most 32767)"},
      {"    OnClick", "    Height = 2147483647\n    OnClick",
       "Line 10: Button1.Height: 2147483647 is larger than any screen (at most 32767)"},
      // Published members.
      {"Image1: TImage", "Image3: TImage",
       "Line 5: the form TMini has no published field 'Image3'"},
      {"Button1: TButton", "Button1: TImage",
       "Line 9: the published field 'Button1' of TMini cannot hold a TImage"},
      {"= Button1Click", "= Button9Click",
       "Line 10: Button1.OnClick: the form TMini has no published handler 'Button9Click'"},
      {"  object Button1: TButton\n    OnClick = Button1Click\n  end\n", "",
       "Line 1: the definition never creates the published field 'Button1' of TMini"},
      {"  object Button1: TButton\n", "  object Image1: TImage\n  end\n  object Button1: TButton\n",
       "Line 9: duplicate component name 'Image1'"},
      {"  end\n  object Button1", "    object Inner: TImage\n    end\n  end\n  object Button1",
       "Line 8: Image1 (TImage) cannot contain other objects such as 'Inner'"},
      // The picture.
      {"'PICTURE'", "'NOPE'",
       "Line 7: Image1.Picture.Resource: The program is incomplete: its resource 'NOPE' is "
       "missing."},
      {"'PICTURE'", "'TEXT'",
       "Line 7: Image1.Picture.Resource: the resource 'TEXT' is not a valid bitmap: not a BMP "
       "file (no 'BM' signature)"},
      {"'PICTURE'", "'HALF_PICTURE'",
       "Line 7: Image1.Picture.Resource: the resource 'HALF_PICTURE' is not a valid bitmap: "
       "bitmap data truncated"},
  };
  for (const Fault& fault : faults) {
    std::string definition(kMiniDefinition);
    const std::size_t at = definition.find(fault.replaced);
    ASSERT_NE(at, std::string::npos) << fault.replaced;
    ASSERT_EQ(definition.find(fault.replaced, at + 1), std::string::npos) << fault.replaced;
    definition.replace(at, fault.replaced.size(), fault.replacement);

    TMini form;
    EXPECT_THROW_MESSAGE(LoadFormDefinition(form, AsBytes(definition), resources_), EReadError,
                         fault.message)
        << definition;
  }
}

// Each fault is told in the order of the text: nothing after the first is read, so that a large
// definition costs nothing past its first fault, and a fault further on never hides it.
TEST_F(FormLoaderFaultTest, TheFirstFaultEndsTheLoadBeforeTheRestIsRead) {
  std::string definition(kMiniDefinition);
  definition.replace(definition.find("  Left = 1\n"), 11, "  Right = 1\n");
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
  ASSERT_EQ(form.GetComponentCount(), 2);
  EXPECT_EQ(&form.GetComponent(0), form.Image1);
  EXPECT_EQ(&form.GetComponent(1), form.Button1);
}

}  // namespace
