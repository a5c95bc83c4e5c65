#pragma once

#include <functional>
#include <memory>

#include "desktop/Backend.h"

namespace web_backend {

// The browser face of the layer: the page is the window. The backend must outlive every form it
// realizes; once it goes, the page shows that the program is over. Its loop is the browser's,
// which goes on after Run has returned; `loop_ended` is called from it once EndLoop has ended it,
// and may destroy the backend.
std::unique_ptr<Backend> MakeBackend(std::function<void()> loop_ended);

}  // namespace web_backend
