#pragma once
// A photo over the whole screen: the post's header image and its gallery, one at a time.
// A swipe (a SwipeEventDetection on the same object, bound to ShowNext / ShowPrevious) moves
// to the next or the previous photo; two fingers pinching or the mouse wheel zoom (up to
// `maxZoom`), a drag pans the zoomed photo (never past its edges), and the back key or the
// close button closes the viewer. `counterText` reads "2 / 5".
//
//   viewer.Open({header, first, second}, 1);   // shows `first`
//
// Ownership: the textures are shared with the post view that loaded them; the viewer holds
// them only while it is open. It pushes one back step on the section navigation while open.

#include <boost/describe.hpp>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"
#include "platform/media/texture.h"
#include "platform/widgets/event_handlers.h"

namespace pelko {

class Label;
class RawImage;
class RectTransform;

class PhotoViewer : public Behaviour,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IScrollHandler {
 public:
  static constexpr float kWheelStep = 1.25f;  // zoom per wheel step

  Ref<RawImage> photo;
  Ref<Label> counterText;
  float maxZoom = 4;

  // Shows photo `index` of `photos` (textures without pixels are left out); nothing to show
  // leaves the viewer closed.
  void Open(std::vector<TexturePtr> photos, int index);
  void Close();
  // Ignored while zoomed (a drag pans then) or while two fingers pinch.
  void ShowNext();
  void ShowPrevious();
  // Multiplies the zoom, kept between 1 and maxZoom.
  void ZoomBy(float factor);

  [[nodiscard]] bool isOpen() const { return !photos_.empty(); }
  [[nodiscard]] int index() const { return index_; }
  [[nodiscard]] float zoom() const { return zoom_; }
  [[nodiscard]] Vec2 pan() const { return pan_; }

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

  BOOST_DESCRIBE_CLASS(PhotoViewer, (),
                       (photo, counterText, maxZoom, Close, ShowNext, ShowPrevious), (), ())

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void Show(int index);
  void Place();
  void KeepPanInside();
  [[nodiscard]] Vec2 FittedSize() const;
  [[nodiscard]] bool Zoomed() const { return zoom_ > 1.001f; }
  void DropBackStep();

  std::vector<TexturePtr> photos_;
  int index_ = 0;
  float zoom_ = 1;
  Vec2 pan_;
  float pinchDistance_ = 0;  // between the two fingers last frame; 0: no pinch
  bool pinchedThisGesture_ = false;
  std::shared_ptr<EventList<>> backStep_;
};

// Opens the viewer on a click: the post view's photos (its header image, then its gallery),
// at the one this object shows.
class PhotoViewerTrigger : public Behaviour, public IPointerClickHandler {
 public:
  Ref<PhotoViewer> viewer;

  void OnPointerClick(PointerEventData& data) override;

  BOOST_DESCRIBE_CLASS(PhotoViewerTrigger, (), (viewer), (), ())
};

}  // namespace pelko
