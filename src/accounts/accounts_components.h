#pragma once
// Registers the account and protection components (the parental gate and its triggers).

namespace pelko {

void RegisterAccountsComponents();

}  // namespace pelko
