#pragma once

#include <vector>

class TControl;

// What a windowing backend puts on screen for one control. The model tells it what changed;
// it never learns which toolkit is behind the face.
class ControlFace {
 public:
  virtual ~ControlFace() = default;
  // Puts the native object where the control's bounds say now: a control's in its form's client
  // area, a form's window at its outer bounds on the screen.
  virtual void BoundsChanged() = 0;
  // Shows what the control holds now: a form's caption, colours and font, a button's caption,
  // an image's picture.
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
