#pragma once

class TForm;

// Fills a new window from the stored definition of its class: its properties, its components
// and their bindings. The application object reaches the reader only through this, so the class
// model never depends on the definition format.
class FormReader {
 public:
  virtual ~FormReader() = default;
  // Raises an Exception saying what and where when the definition cannot be applied.
  virtual void ReadForm(TForm& form) const = 0;
};
