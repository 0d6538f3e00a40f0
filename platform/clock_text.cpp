/*
 * Builds the date text from fixed English name tables; the local variant first converts the
 * calendar time into fields.
 */
#include "platform/clock_text.h"

#include <cstdio>

namespace platform {

std::string FormatCtime(const std::tm& t) {
    static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // An out-of-range weekday or month falls back to Sun or Jan, which keeps the table lookups in
    // bounds.
    const int wday = (t.tm_wday >= 0 && t.tm_wday < 7) ? t.tm_wday : 0;
    const int mon = (t.tm_mon >= 0 && t.tm_mon < 12) ? t.tm_mon : 0;
    char buf[64];
    // tm_year counts from 1900, so 100 prints as 2000.
    std::snprintf(buf, sizeof buf, "%s %s %02d %02d:%02d:%02d %d", kDays[wday], kMonths[mon], t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec, t.tm_year + 1900);
    return buf;
}

std::string FormatCtimeLocal(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return FormatCtime(tm);
}

}  // namespace platform
