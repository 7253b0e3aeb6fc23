#include "accounts/account_profile_text.h"

#include <array>
#include <utility>

#include "accounts/account_manager.h"
#include "platform/engine/game_object.h"
#include "platform/widgets/label.h"

namespace pelko {

std::string FillProfilePattern(const std::string& pattern, const AccountManager* account) {
  const std::string none;
  const std::array<std::pair<std::string_view, const std::string*>, 4> fields{{
      {"{name}", account ? &account->currentUserName : &none},
      {"{firstName}", account ? &account->currentUserFirstName : &none},
      {"{lastName}", account ? &account->currentUserLastName : &none},
      {"{email}", account ? &account->currentUserEmail : &none},
  }};
  std::string filled;
  for (std::size_t at = 0; at < pattern.size();) {
    bool replaced = false;
    for (const auto& [key, value] : fields) {
      if (pattern.compare(at, key.size(), key) == 0) {
        filled += *value;
        at += key.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) filled += pattern[at++];
  }
  return filled;
}

void AccountProfileText::LateUpdate() {
  Label* label = gameObject().GetComponent<Label>();
  if (!label) return;
  std::string text = FillProfilePattern(pattern, AccountManager::Instance.Get());
  if (text != label->GetText()) label->SetText(std::move(text));
}

}  // namespace pelko
