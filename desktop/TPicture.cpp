/*
 * Forwards the bitmap's change notices to OnChange, which is looked up at each notice and so may
 * be set or replaced later.
 */
#include "desktop/TPicture.h"

TPicture::TPicture() {
  bitmap_.OnChange = [this] {
    if (OnChange)
      OnChange();
  };
}
