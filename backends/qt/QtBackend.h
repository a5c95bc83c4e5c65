#pragma once

#include <memory>
#include <string>

#include "desktop/Backend.h"

namespace qt_backend {

// The Qt Widgets face of the layer, for the program at `program_path` (its argv[0]). The backend
// must outlive every form it realizes: the windows go before the application object. Messages go
// to `messages` where given, else to a message box, or to the terminal before there is a display.
std::unique_ptr<Backend> MakeBackend(std::string program_path, MessageSink messages = nullptr);

}  // namespace qt_backend
