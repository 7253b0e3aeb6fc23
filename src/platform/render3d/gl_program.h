#pragma once
// Compiles and links a GLSL 3.30 program; the error names the stage and carries the
// driver's log.

#include <string_view>

#include "platform/engine/result.h"
#include "platform/render3d/gl_handles.h"

namespace pelko {

[[nodiscard]] Result<GlProgram> LinkProgram(std::string_view vertexSource,
                                            std::string_view fragmentSource);

}  // namespace pelko
