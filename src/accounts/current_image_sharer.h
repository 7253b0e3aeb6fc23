#pragma once
// What the parental gate can share once it is passed: the image in view of whatever
// implements this (the slideshow). The gate's request trigger holds a plain behaviour
// reference and asks it for this interface when the gate is passed, so the accounts code
// never names the content code that shows the images.

namespace pelko {

class CurrentImageSharer {
 public:
  virtual void ShareCurrentImage() = 0;

 protected:
  CurrentImageSharer() = default;
  CurrentImageSharer(const CurrentImageSharer&) = default;
  CurrentImageSharer& operator=(const CurrentImageSharer&) = default;
  ~CurrentImageSharer() = default;
};

}  // namespace pelko
