#pragma once

#include "desktop/TButton.h"
#include "desktop/TForm.h"
#include "desktop/TImage.h"

// The main window: the built-in picture on the left, the latest result on the right, and a
// button for each transform.
class TForm1 : public TForm {
 public:  // published: the window definition binds these by name
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* Button3 = nullptr;
  TButton* Button4 = nullptr;
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Button4Click(TObject* Sender);

 public:
  explicit TForm1(TComponent* Owner);

  std::string_view ClassName() const override { return "TForm1"; }
  PublishedMembers Published() override;
};

extern TForm1* Form1;
