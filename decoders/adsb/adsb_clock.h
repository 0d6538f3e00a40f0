#pragma once
// The clock the ADS-B decoder reads: the calendar time of a message (seconds), the UTC time within
// the current minute that stamps the CPR halves, and the local time text of the aircraft list.
// Tests substitute a clock they set by hand.

#include <cstdint>
#include <string>

class IAdsbClock {
public:
    virtual ~IAdsbClock() = default;
    // Seconds since the epoch.
    virtual std::int64_t NowSeconds() const = 0;
    // UTC seconds within the current minute x 1000 + milliseconds (0 to 59999).
    virtual int NowMinuteMs() const = 0;
    // "Www Mmm dd hh:mm:ss yyyy" of the calendar time, in local time, without a line break.
    virtual std::string LocalTimeText(std::int64_t seconds) const = 0;
};

// The system clock.
class CAdsbSystemClock final : public IAdsbClock {
public:
    std::int64_t NowSeconds() const override;
    int NowMinuteMs() const override;
    std::string LocalTimeText(std::int64_t seconds) const override;
};
