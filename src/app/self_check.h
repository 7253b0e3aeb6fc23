#pragma once
// The engine's headless self-check (`pelko --headless --self-check`): a small scene with a
// routine and a destroy, stepped on the fixed clock. Prints one line; 0 when it passed.

namespace pelko {

int RunSelfCheck();

}  // namespace pelko
