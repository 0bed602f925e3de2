// Placeholder until this operation is built.
#include "ai/interpreter.h"
namespace cybrawl {
void execute_line(Battle&) {}
}  // namespace cybrawl
