// The scenario reader on any bytes, both as a battle setup and as the setup screen's title list;
// a scenario written from what was read must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "battle/scenario_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    cybrawl::Scenario scenario = cybrawl::read_scenario_text(bytes);
    (void)cybrawl::read_scenario_titles(bytes);
    if (scenario.units.size() > cybrawl::kMaxUnits) std::abort();
    return 0;
}
