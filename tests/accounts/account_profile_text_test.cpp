/*
 * Checks how profile fields are filled into a text pattern, including empty fields, unknown names
 * and a missing account.
 */
#include "accounts/account_profile_text.h"

#include <gtest/gtest.h>

#include "accounts/account_manager.h"

namespace pelko {
namespace {

TEST(AccountProfileText, FieldsAlternativesAndUnknownNamesFillThePattern) {
  Engine engine;
  auto& account = GameObject::Create("Accounts").AddComponent<AccountManager>();
  account.currentUserName = "QVS-ana@pelko.example";
  account.currentUserEmail = "ana@pelko.example";
  const struct {
    const char* pattern;
    const char* firstName;
    const char* expected;
  } cases[] = {
      {"¡Hola, {firstName|name}!", "Ana", "¡Hola, Ana!"},
      {"¡Hola, {firstName|name}!", "", "¡Hola, QVS-ana@pelko.example!"},
      {"Correo: {email} {nickname}.", "", "Correo: ana@pelko.example ."},
      {"sin campos { abierto", "", "sin campos { abierto"},
  };
  // `{firstName|name}` takes the first alternative that is not empty, so without a first name the
  // user name appears. Unknown fields become nothing, and a brace that is never closed stays as
  // text.
  for (const auto& each : cases) {
    account.currentUserFirstName = each.firstName;
    EXPECT_EQ(FillProfilePattern(each.pattern, &account), each.expected) << each.pattern;
  }
  EXPECT_EQ(FillProfilePattern("Usuario: {name}", nullptr), "Usuario: ");
}

}  // namespace
}  // namespace pelko
