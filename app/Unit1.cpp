/*
 * Connects four buttons to four transforms: each click passes Image1, Image2 and one transform
 * function to ApplyTransform.
 */
#include "app/Unit1.h"

#include "transforms/Transforms.h"

// RunProgramOn resets this to null once the run ends.
TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {}

PublishedMembers TForm1::Published() {
  // These strings must match the window definition's names; the compiler cannot check them.
  return {
      {
          Publish("Image1", Image1),
          Publish("Image2", Image2),
          Publish("Button1", Button1),
          Publish("Button2", Button2),
          Publish("Button3", Button3),
          Publish("Button4", Button4),
      },
      {
          Publish("Button1Click", *this, &TForm1::Button1Click),
          Publish("Button2Click", *this, &TForm1::Button2Click),
          Publish("Button3Click", *this, &TForm1::Button3Click),
          Publish("Button4Click", *this, &TForm1::Button4Click),
      },
  };
}

void TForm1::Button1Click(TObject*) {
  // Both images are dereferenced unchecked, so they must be bound before a click arrives.
  ApplyTransform(*Image1, *Image2, MirrorLeftRight);
}

void TForm1::Button2Click(TObject*) {
  ApplyTransform(*Image1, *Image2, MirrorTopBottom);
}

void TForm1::Button3Click(TObject*) {
  ApplyTransform(*Image1, *Image2, MirrorDiagonal);
}

void TForm1::Button4Click(TObject*) {
  ApplyTransform(*Image1, *Image2, ConvertToGray);
}
