/*
 * Binds the bridge components to the string names they are registered under, each name spelled
 * like its type. Besides links, sharing and store likes the list covers video, the web view, card
 * payments, the mobile plugins and the shop.
 */
#include "bridges/bridges_components.h"

#include "bridges/app_like.h"
#include "bridges/mercado_pago_mobile_manager.h"
#include "bridges/mobile_plugins_manager.h"
#include "bridges/open_link.h"
#include "bridges/share_button_trigger.h"
#include "bridges/shop_controller.h"
#include "bridges/video_player_manager.h"
#include "bridges/web_view_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/reflection.h"
#include "platform/video/video_player.h"
#include "platform/widgets/button.h"
#include "platform/widgets/dropdown.h"
#include "platform/widgets/image.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/label.h"
#include "platform/widgets/rect_transform.h"

namespace pelko {

void RegisterBridgesComponents() {
  RegisterComponent<OpenLink>("OpenLink");
  RegisterComponent<ShareButtonTrigger>("ShareButtonTrigger");
  RegisterComponent<AppLike>("AppLike");
  RegisterComponent<VideoPlayerManager>("VideoPlayerManager");
  // OpenVideoTrigger has no header of its own among the includes; it comes in through another one,
  // so check this line before removing an include that looks unused.
  RegisterComponent<OpenVideoTrigger>("OpenVideoTrigger");
  RegisterComponent<WebViewManager>("WebViewManager");
  RegisterComponent<MercadoPagoMobileManager>("MercadoPagoMobileManager");
  RegisterComponent<MobilePluginsManager>("MobilePluginsManager");
  RegisterComponent<ShopController>("ShopController");
}

}  // namespace pelko
