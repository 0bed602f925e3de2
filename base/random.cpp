/*
 * Restarts the engine's sequence from the system clock's current tick count.
 */
#include "base/random.h"

#include <chrono>

namespace cybrawl {

void Random::reseed_from_clock() {
    engine_.seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

}  // namespace cybrawl
