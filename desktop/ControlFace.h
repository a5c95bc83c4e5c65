#pragma once

#include <memory>
#include <vector>

class TControl;

// What a windowing backend puts on screen for one control. The model tells it what changed;
// it never learns which toolkit is behind the face.
class ControlFace {
 public:
  virtual ~ControlFace() = default;
  virtual void BoundsChanged() = 0;
  virtual void ContentChanged() = 0;
};

// A form's face: the window that the faces of its controls sit in. A backend's form face is
// also its kind of control face, hence the virtual base.
class FormFace : public virtual ControlFace {
 public:
  // Tab visits `stops`, controls on this form with faces from the same backend, in this order
  // and round again after the last; the first has the focus when the window opens.
  virtual void OrderTabStops(const std::vector<const TControl*>& stops) = 0;
};

// A face that a backend has just made, brought to show what its control holds now, as every
// face must from the start; from then on the model tells it what changed.
template <class Face>
std::unique_ptr<Face> Showing(std::unique_ptr<Face> face) {
  face->BoundsChanged();
  face->ContentChanged();
  return face;
}
