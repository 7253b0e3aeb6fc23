#pragma once
// Shows the signed-in reader's profile in a label: a pattern whose fields {name},
// {firstName}, {lastName} and {email} are filled from the account manager each frame, so
// the text follows a sign-in, a restored session or a log-out without any wiring. A field
// may name alternatives, {firstName|name}: the first that is not empty. Unknown fields
// read empty.
//
//   {"type": "AccountProfileText", "fields": {"pattern": "¡Hola, {firstName|name}!"}}
//
// Ownership: it writes the Label on its own object; the account manager is reached through
// its Instance and may be missing (the pattern's fields then read empty).

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/component.h"

namespace pelko {

class AccountManager;

// The pattern with its fields filled from `account` (empty texts without one).
[[nodiscard]] std::string FillProfilePattern(const std::string& pattern,
                                             const AccountManager* account);

class AccountProfileText : public Behaviour {
 public:
  std::string pattern = "{name}";

  BOOST_DESCRIBE_CLASS(AccountProfileText, (), (pattern), (), ())

 protected:
  void LateUpdate() override;
};

}  // namespace pelko
