// Placeholder until this operation is built.
#include "engine/scanning.h"
namespace cybrawl {
void execute_scan(Battle&) {}
}  // namespace cybrawl
