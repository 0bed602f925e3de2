#include "base/calendar_time.h"

#include <ctime>

namespace cybrawl {

CalendarTime calendar_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime's buffer is shared; the copy is taken at once, and only the calling thread asks.
    if (const std::tm* t = std::localtime(&now)) local = *t;
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace cybrawl
