#pragma once

#include <memory>

#include "desktop/Backend.h"

namespace web_backend {

// The browser face of the layer: the page is the window. The backend must outlive every form it
// realizes; once it goes, the page shows that the program is over.
std::unique_ptr<Backend> MakeBackend();

}  // namespace web_backend
