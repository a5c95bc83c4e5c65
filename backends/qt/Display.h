#pragma once

namespace qt_backend {

// Qt aborts when none of the platform plugins it tries can open a display. Before the application
// object is made, this leaves Qt only those that can, or raises an Exception that says why there
// is none. A QT_QPA_PLATFORM that names one that can is kept as the desktop set it.
void ChoosePlatform();

}  // namespace qt_backend
