// The replay reader on any bytes: it refuses or reads, and what it reads writes and reads back the
// same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "replay/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    cybrawl::ReplayReadResult read = cybrawl::decode_replay(bytes, "fuzz.replay");
    if (!read.ok()) {
        if (!read.replay.empty() || read.error.find("fuzz.replay") == std::string::npos) std::abort();
        return 0;
    }
    cybrawl::ReplayReadResult again = cybrawl::decode_replay(cybrawl::encode_replay(read.replay), "again.replay");
    if (!again.ok() || !(again.replay == read.replay)) std::abort();
    return 0;
}
