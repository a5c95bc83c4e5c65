#pragma once

#include <memory>

#include "desktop/ControlFace.h"
#include "desktop/TComponent.h"

// A component with a place and a size on screen, in pixels.
class TControl : public TComponent {
 public:
  using TComponent::TComponent;
  ~TControl() override;

  int GetLeft() const { return left_; }
  int GetTop() const { return top_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  // The backend's face for this control, if it has one yet.
  ControlFace* GetFace() const { return face_.get(); }
  void SetFace(std::unique_ptr<ControlFace> face) { face_ = std::move(face); }

 protected:
  void ContentChanged() const;

 private:
  void BoundsChanged() const;

  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<ControlFace> face_;
};
