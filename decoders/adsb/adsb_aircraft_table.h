#pragma once
// The ADS-B aircraft table: one entry per aircraft heard since the table started, found by its
// address among the entries below the count and updated with every accepted message, on the
// demodulation agent's thread; read by the ADS-B list. After entry 999 the next new aircraft goes
// to entry 0. Decoding set-up and the list's "Clear List" start the table again (Restart).

#include <cstdint>

#include "decoders/result_table.h"

inline constexpr int kAdsbAircraftEntries = 1000;
// "Www Mmm dd hh:mm:ss yyyy" and a line feed.
inline constexpr int kAdsbTimeTextBytes = 25;

struct AdsbAircraftRecord {
    std::int32_t address = 0;   // 24-bit ICAO address
    FixedText<6> addressText;   // the address as "%06x"
    FixedText<8> flight;        // empty until an identification message
    std::int32_t altitude = 0;  // feet
    std::int32_t speed = 0;     // knots
    std::int32_t heading = 0;   // degrees
    std::int64_t seenTime = 0;  // last message, seconds since the epoch
    std::int32_t messageCount = 0;
    // Raw 17-bit CPR positions of the last odd and even airborne position messages, with their
    // times in milliseconds within the minute.
    std::int32_t oddCprLatitude = 0;
    std::int32_t oddCprLongitude = 0;
    std::int32_t oddCprTime = 0;
    std::int32_t evenCprLatitude = 0;
    std::int32_t evenCprLongitude = 0;
    std::int32_t evenCprTime = 0;
    // Whether each half has been received at all: a half never heard is no position.
    bool oddCprHeard = false;
    bool evenCprHeard = false;
    double latitude = 0.0;    // degrees
    double longitude = 0.0;   // degrees
    std::int32_t lastDf = 0;  // downlink format of the last message
    FixedText<kAdsbTimeTextBytes> timeText;

    // Global CPR decoding of the even and odd halves into latitude and longitude (the newer half's
    // zone decides); the position stays as it was when the two halves lie in different
    // longitude-zone bands.
    void DecodeCprPair();
};

using AdsbAircraftTable = CountedResultTable<AdsbAircraftRecord, kAdsbAircraftEntries, AtCapacity::Wrap>;
