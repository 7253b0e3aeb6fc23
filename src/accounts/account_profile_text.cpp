/*
 * Keeps a label in step with the profile by building its text anew in every LateUpdate.
 * FillProfilePattern copies the plain parts of the pattern and hands the inside of each pair of
 * braces to FillPlaceholder, which tries the names from left to right through ProfileField.
 */
#include "accounts/account_profile_text.h"

#include <array>
#include <utility>

#include "accounts/account_manager.h"
#include "platform/engine/game_object.h"
#include "platform/widgets/label.h"

namespace pelko {

namespace {

// The profile field a placeholder names, or null for a name that is none of them.
const std::string* ProfileField(std::string_view name, const AccountManager& account) {
  // Points at the account's own strings, so a result is valid only as long as the account.
  const std::array<std::pair<std::string_view, const std::string*>, 4> fields{{
      {"name", &account.currentUserName},
      {"firstName", &account.currentUserFirstName},
      {"lastName", &account.currentUserLastName},
      {"email", &account.currentUserEmail},
  }};
  for (const auto& [key, value] : fields) {
    if (key == name) return value;
  }
  return nullptr;
}

// "{firstName|name}": the first of the named fields that is not empty.
std::string FillPlaceholder(std::string_view names, const AccountManager* account) {
  while (!names.empty()) {
    const std::size_t bar = names.find('|');
    const std::string* value = account ? ProfileField(names.substr(0, bar), *account) : nullptr;
    if (value && !value->empty()) return *value;
    // Without a bar the rest becomes empty, which ends the loop.
    names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
  }
  return {};
}

}  // namespace

std::string FillProfilePattern(const std::string& pattern, const AccountManager* account) {
  std::string filled;
  std::size_t at = 0;
  while (at < pattern.size()) {
    const std::size_t open = pattern.find('{', at);
    const std::size_t close =
        open == std::string::npos ? std::string::npos : pattern.find('}', open);
    // A brace that is never closed is no field: the rest is copied as it stands.
    if (close == std::string::npos) break;
    // For "Hi {name}!" open is 3 and close is 8: "Hi " is copied, "name" is looked up, and the
    // scan goes on at 9.
    filled.append(pattern, at, open - at);
    filled +=
        FillPlaceholder(std::string_view(pattern).substr(open + 1, close - open - 1), account);
    at = close + 1;
  }
  filled.append(pattern, at, std::string::npos);
  return filled;
}

void AccountProfileText::LateUpdate() {
  Label* label = gameObject().GetComponent<Label>();
  if (!label) return;
  std::string text = FillProfilePattern(pattern, AccountManager::Instance.Get());
  // Set only on a change, so an unchanged profile does not touch the label each frame.
  if (text != label->GetText()) label->SetText(std::move(text));
}

}  // namespace pelko
