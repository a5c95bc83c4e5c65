#include "backends/web/WebBackend.h"

#include <emscripten/emscripten.h>

#include <functional>
#include <string>
#include <utility>

#include "backends/web/ButtonFace.h"
#include "backends/web/FormElementFace.h"
#include "backends/web/ImageFace.h"
#include "backends/web/Page.h"
#include "desktop/RealizeForm.h"
#include "desktop/TButton.h"
#include "desktop/TForm.h"
#include "desktop/TImage.h"

namespace web_backend {

namespace {

class WebBackend final : public BackendOf<FormElementFace, ImageFace, ButtonFace> {
 public:
  explicit WebBackend(std::function<void()> loop_ended) : loop_ended_(std::move(loop_ended)) {}
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;
  ~WebBackend() override { mirror_gray_ended(); }

  // The page is there before the program starts, and its icon is one of the site's files.
  void Initialize(const ResourceStore&) override {}

  std::unique_ptr<FormFace> MakeFormFace(TForm& form, EventGuard& guard) override {
    return std::make_unique<FormElementFace>(form, guard);
  }

  // A page cannot be closed from inside, so the loop ends only at EndLoop.
  void Run(TForm& main_form) override {
    mirror_gray_run(FaceOf<const FormElementFace>(main_form).Handle());
  }

  void EndLoop() noexcept override { mirror_gray_end_loop(this); }

  // What is called may destroy this backend, so it is called from a copy.
  void LoopEnded() const {
    const std::function<void()> loop_ended = loop_ended_;
    loop_ended();
  }

  void ShowMessage(std::string_view text) override {
    mirror_gray_show_message(std::string(text).c_str());
  }

 private:
  std::function<void()> loop_ended_;
};

}  // namespace

std::unique_ptr<Backend> MakeBackend(std::function<void()> loop_ended) {
  return std::make_unique<WebBackend>(std::move(loop_ended));
}

}  // namespace web_backend

// What the page calls back into while the form's loop runs, and once it has ended.
extern "C" {

// A press arrives guarded, as RealizeForm made the handler.
EMSCRIPTEN_KEEPALIVE void web_backend_press(const web_backend::ButtonFace* face) {
  face->Press();
}

EMSCRIPTEN_KEEPALIVE void web_backend_redraw(web_backend::ImageFace* face) {
  face->Guard().Run([face] { face->Draw(); });
}

EMSCRIPTEN_KEEPALIVE void web_backend_loop_ended(const web_backend::WebBackend* backend) {
  backend->LoopEnded();
}
}
