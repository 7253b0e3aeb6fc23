/*
 * Ties each component class of the content feed to the name under which scenes ask for it. The
 * registrations do not depend on one another here, so their order carries no meaning.
 */
#include "content/content_components.h"

#include "content/o_slideshow.h"
#include "content/o_slideshow_item.h"
#include "content/photo_viewer.h"
#include "content/post_blocks_view.h"
#include "content/scroll_view_on_drag_for_refresh.h"
#include "content/scroll_view_tools.h"
#include "content/wp_comment_list_item.h"
#include "content/wp_post_preview_list_item.h"
#include "content/wp_post_view.h"
#include "content/wp_posts_controller.h"
#include "content/wp_slidershow_thumbnails.h"
#include "platform/anim/animator.h"
#include "platform/engine/reflection.h"
#include "platform/widgets/button.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/scroll_rect.h"
#include "ui/toggle_rating.h"

namespace pelko {

// Each string repeats its class name, but the two are separate: renaming a class leaves its scene
// name alone, while changing a string breaks scenes that still use the old one. A new feed
// component needs its own line here and the header that declares it.
void RegisterContentComponents() {
  RegisterComponent<OSlideshow>("OSlideshow");
  RegisterComponent<PhotoViewer>("PhotoViewer");
  RegisterComponent<PhotoViewerTrigger>("PhotoViewerTrigger");
  RegisterComponent<OSlideshowItem>("OSlideshowItem");
  RegisterComponent<WPPostsController>("WPPostsController");
  RegisterComponent<WPPostPreviewListItem>("WPPostPreviewListItem");
  RegisterComponent<WPPostView>("WPPostView");
  RegisterComponent<PostBlocksView>("PostBlocksView");
  RegisterComponent<WPCommentListItem>("WPCommentListItem");
  RegisterComponent<WPSlidershowThumbnails>("WPSlidershowThumbnails");
  RegisterComponent<ScrollViewOnDragForRefresh>("ScrollViewOnDragForRefresh");
  RegisterComponent<ScrollViewTools>("ScrollViewTools");
}

}  // namespace pelko
