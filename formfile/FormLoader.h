#pragma once

#include <cstddef>
#include <span>

#include "desktop/Resources.h"
#include "desktop/TForm.h"

// Applies a stored window definition (UTF-8 text) to `form`: sets its properties, creates its
// components and binds them and their events to the form's published members. Pictures named
// by the definition come from `resources`. Raises an EReadError saying what and where.
void LoadFormDefinition(TForm& form, std::span<const std::byte> definition,
                        const ResourceStore& resources);
