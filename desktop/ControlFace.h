#pragma once

// What a windowing backend puts on screen for one control. The model tells it what changed;
// it never learns which toolkit is behind the face.
class ControlFace {
 public:
  virtual ~ControlFace() = default;
  virtual void BoundsChanged() = 0;
  virtual void ContentChanged() = 0;
};
