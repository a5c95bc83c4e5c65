#pragma once

#include <QIcon>

#include "desktop/Resources.h"

namespace qt_backend {

// The program's window icon from its resources: the drawn sizes that window managers show, or
// else the Windows icon. Empty when neither is there, since a window without its icon still works.
QIcon WindowIconFrom(const ResourceStore& resources);

}  // namespace qt_backend
