/*
 * Stores a window's caption, then tells its face, if there is one, that the content changed.
 */
#include "desktop/TForm.h"

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  ContentChanged();
}
