#pragma once

#include <memory>

#include "desktop/Backend.h"

namespace qt_backend {

// The Qt Widgets face of the layer. `argc` and `argv` must outlive the backend, which in turn
// must outlive every form it realizes: the windows go before the application object.
std::unique_ptr<Backend> MakeBackend(int& argc, char** argv);
// The same, with messages handed to `messages` instead.
std::unique_ptr<Backend> MakeBackend(int& argc, char** argv, MessageSink messages);

}  // namespace qt_backend
