#include "game/data/save_keys.h"

#include <ctime>

#include "engine/core/time.h"

namespace game {

std::string KeyWithId(std::string_view prefix, int id) { return std::string(prefix) + std::to_string(id); }

std::string LastSignedTimeDefault() {
    std::time_t now = engine::Time::calendarNow();
    std::tm day{};
    localtime_r(&now, &day);
    // mktime normalises day 0 to the last day of the month before, and so on.
    day.tm_mday -= 1;
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    day.tm_isdst = -1;
    std::time_t yesterday = std::mktime(&day);
    localtime_r(&yesterday, &day);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &day);
    return text;
}

}  // namespace game
