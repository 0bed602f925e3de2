// Placeholder until this operation is built.
#include "ai/program_loading.h"
namespace cybrawl {
void load_ai_files(Battle&) {}
}  // namespace cybrawl
