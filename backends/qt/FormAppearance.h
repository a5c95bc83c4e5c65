#pragma once

#include <QFont>
#include <QPalette>

#include "desktop/TForm.h"

namespace qt_backend {

// The system colour that a form's colour names.
QPalette::ColorRole RoleOf(TColor color);

// The font a form asks for. Qt falls back, per character, to an installed font that has it.
QFont FontOf(const TFont& font);

}  // namespace qt_backend
