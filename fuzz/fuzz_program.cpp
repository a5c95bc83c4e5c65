#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/Program.h"
#include "backends/qt/FormAppearance.h"
#include "backends/qt/QtText.h"
#include "desktop/Backend.h"
#include "desktop/Caption.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/Placement.h"
#include "desktop/TButton.h"
#include "desktop/TForm.h"
#include "desktop/TImage.h"
#include "fuzz/FormLoadInput.h"
#include "fuzz/FuzzCheck.h"

// A small valid bitmap, compiled in.
std::span<const EmbeddedFile> FuzzResourceFiles();

namespace {

// A backend without a window system whose faces compute what the Qt faces compute from the
// model (the font, the colours, the texts, where the window opens) and throw it away, so that
// a value the loader lets through reaches the code a real face would run it through.
class AppearanceBackend : public Backend {
 public:
  void Initialize(const ResourceStore&) override {}

  std::unique_ptr<FormFace> MakeFormFace(TForm& form, EventGuard&) override {
    return std::make_unique<WindowFace>(form);
  }
  std::unique_ptr<ControlFace> MakeImageFace(TImage&, FormFace&) override {
    return std::make_unique<PlainFace>();
  }
  std::unique_ptr<ControlFace> MakeButtonFace(TButton& button, FormFace&,
                                              std::function<void()> pressed) override {
    presses_.push_back(std::move(pressed));
    return std::make_unique<ButtonFace>(button);
  }

  // Presses every button once, in the order the faces were made, as a user might.
  void Run(TForm&) override {
    for (const std::function<void()>& press : presses_)
      press();
  }
  void EndLoop() noexcept override {}
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }

  std::vector<std::string> messages;

 private:
  class PlainFace : public virtual ControlFace {
   public:
    void BoundsChanged() override {}
    void ContentChanged() override {}
  };

  class WindowFace : public PlainFace, public FormFace {
   public:
    explicit WindowFace(const TForm& form) : form_(form) {}
    void BoundsChanged() override {
      static constexpr ScreenRect kWorkArea{0, 0, 1024, 768};
      PlaceOnWorkArea({form_.GetLeft(), form_.GetTop(), form_.GetWidth(), form_.GetHeight()},
                      kWorkArea);
    }
    void ContentChanged() override {
      qt_backend::ToQString(form_.GetCaption());
      qt_backend::RoleOf(form_.GetColor());
      qt_backend::RoleOf(form_.GetFont().Color);
      const TFont& font = form_.GetFont();
      // Qt ignores a size it cannot use, which would leave the system's and say so only on
      // the console; the sanitizer cannot see every such slip, so the size is checked here.
      Require(font.Height == 0 ||
                  qt_backend::FontOf(font).pixelSize() == std::llabs(std::int64_t{font.Height}),
              "the window's font has the size the definition asks for");
    }
    void OrderTabStops(const std::vector<const TControl*>&) override {}

   private:
    const TForm& form_;
  };

  class ButtonFace : public PlainFace {
   public:
    explicit ButtonFace(const TButton& button) : button_(button) {}
    void ContentChanged() override {
      qt_backend::ToQString(WithoutAccelerators(std::string_view(button_.GetCaption())));
    }

   private:
    const TButton& button_;
  };

  std::vector<std::function<void()>> presses_;
};

}  // namespace

// The input is one of fuzz_form_load's: a definition, with a picture of its own or the built-in
// small one. The program starts on it as on its own resources.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const EmbeddedResources built_in(FuzzResourceFiles());
  const FormLoadInputParts parts = SplitFormLoadInput(input, built_in.Find("PICTURE"));
  const EmbeddedFile files[] = {{"PICTURE", parts.picture},
                                {"TFORM1", std::as_bytes(std::span(parts.definition))}};
  const EmbeddedResources resources(files);
  AppearanceBackend backend;
  const int exit_code = RunProgramOn(backend, resources);

  Require(exit_code == 0 || exit_code == 1, "the program ends closed or failed");
  Require(exit_code == 0 || !backend.messages.empty(), "a failed run says why");
  for (const std::string& message : backend.messages)
    Require(!message.empty(), "every message says something");
  return 0;
}
