// The map reader on any bytes, then the editor's view of it and the file "Save Changes" writes:
// that file must read back to the same cells with a checksum that holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "maps/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    cybrawl::MapText map = cybrawl::read_map_text(bytes);
    (void)cybrawl::checksum_holds(map);
    std::string codes = cybrawl::editor_codes(map);
    std::string saved = cybrawl::map_file_text(codes);
    cybrawl::MapText again = cybrawl::read_map_text(saved);
    if (!cybrawl::checksum_holds(again) || cybrawl::editor_codes(again) != codes) std::abort();
    return 0;
}
