#pragma once
// Registers the account and protection components (the account manager, code validation,
// form checks, the parental gate and its triggers) with the scene loader by name.

namespace pelko {

void RegisterAccountsComponents();

}  // namespace pelko
