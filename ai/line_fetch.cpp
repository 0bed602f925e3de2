// Placeholder until this operation is built.
#include "ai/line_fetch.h"
namespace cybrawl {
void fetch_line(Battle&) {}
void find_nearest_unit(Battle&) {}
}  // namespace cybrawl
