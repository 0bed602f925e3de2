// The current local date and time, for the dated headers the game writes.
#pragma once

namespace cybrawl {

struct CalendarTime {
    int year = 0;
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;
    int second = 0;
};

CalendarTime calendar_now();

}  // namespace cybrawl
