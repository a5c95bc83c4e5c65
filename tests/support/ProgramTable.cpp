/*
 * Gives tests a button's readable form for GoogleTest's messages, and gathers the table's images
 * and buttons into one list.
 */
#include "tests/support/ProgramTable.h"

void PrintTo(const ProgramButton& button, std::ostream* out) {
  *out << button.name << " \"" << button.caption << "\"";
}

std::array<ControlPlace, 2 + kProgramButtons.size()> ControlPlaces() {
  std::array<ControlPlace, 2 + kProgramButtons.size()> places{};
  places[0] = {kPictureArea.name, kPictureArea.bounds};
  places[1] = {kResultArea.name, kResultArea.bounds};
  // Slots 0 and 1 hold the images, so button i goes to 2 + i.
  for (std::size_t i = 0; i < kProgramButtons.size(); ++i)
    places[2 + i] = {kProgramButtons[i].name, kProgramButtons[i].bounds};
  return places;
}
