/*
 * Classifies an operation argument by kind and words that kind for failure messages, such as
 * "operation SetLocked takes a bool, not an int".
 */
#include "platform/engine/operation.h"

namespace pelko {

ArgumentKind KindOf(const Argument& argument) {
  // The case numbers are positions in the Argument variant, so reordering its alternatives means
  // renumbering here; monostate, at 0, falls to None.
  switch (argument.index()) {
    case 1:
      return ArgumentKind::Bool;
    case 2:
      return ArgumentKind::Int;
    case 3:
      return ArgumentKind::Float;
    case 4:
      return ArgumentKind::String;
    case 5:
      return ArgumentKind::Object;
    default:
      return ArgumentKind::None;
  }
}

std::string_view KindName(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::None:
      return "no argument";
    case ArgumentKind::Bool:
      return "a bool";
    case ArgumentKind::Int:
      return "an int";
    case ArgumentKind::Float:
      return "a float";
    case ArgumentKind::String:
      return "a string";
    case ArgumentKind::Object:
      return "an object";
  }
  return "?";
}

}  // namespace pelko
