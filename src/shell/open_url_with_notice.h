#pragma once
// Opens an address outside the app and, when that cannot happen, tells the reader with an
// alert through the message box instead of failing silently: a machine without a program
// for addresses (no xdg-open, or an xdg-open that finds no handler and exits with an error a
// moment later) gets "Abrir enlace" with the address to copy by hand, a refused address (a
// scheme the app does not open) a short refusal. Without a message box the failure is only
// logged.
//
//   OpenUrlWithNotice(socialLinks.facebookUrl);

#include <string>

#include "platform/engine/result.h"

namespace pelko {

Status OpenUrlWithNotice(const std::string& url);

}  // namespace pelko
