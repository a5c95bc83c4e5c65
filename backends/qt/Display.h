#pragma once

#include <optional>
#include <string>

namespace qt_backend {

// Qt aborts when none of the platform plugins it tries can open a display. Before the application
// object is made, this leaves Qt only those that can, or raises an Exception that says why there
// is none. Of a QT_QPA_PLATFORM that the desktop set, the entries that name one that can are kept
// as they are. Where a display that never answered is passed over for another, it returns a
// notice that says so, for the user who sat through the wait.
std::optional<std::string> ChoosePlatform();

}  // namespace qt_backend
