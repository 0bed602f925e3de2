// Placeholder until this operation is built.
#include "ai/debug_trace.h"
namespace cybrawl {
void append_trace(Battle&) {}
}  // namespace cybrawl
