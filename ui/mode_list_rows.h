// The row records that the result refresh hands to the per-mode lists, one record per row. They
// are plain values built from the decoders' tables while the decoder's lock is held; the lists
// keep no copy, only the texts they write into the cells. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>

// One TETRA call. The fields are in call-table order, which is not the column order (tx granted
// comes before duplex here, after it on the screen).
struct TetraRow {
    std::int32_t callId = 0;
    std::int32_t from = 0;       // calling SSI
    std::int32_t to = 0;         // called SSI
    std::int32_t toGroup = 0;    // second called SSI
    std::int32_t connect = 0;
    std::int32_t txGranted = 0;  // -1 on an update keeps the cell's text
    std::int32_t duplex = 0;     // 0 half duplex, otherwise full duplex
    std::int32_t released = 0;   // the disconnect cause
    std::int32_t voiceId = 0;    // the usage marker that carries the call
};

// One MPT-1327 channel assignment.
struct MptRow {
    int channel = 0;
    int from = 0;
    int to = 0;
    int prefix = 0;
    int typeIndex = 0;                // 0..2 into the list's type texts
    double baseFrequencyMHz = 0.0;    // frequency of channel 0
    int networkId = 0;
};

// One DMR call.
struct DmrRow {
    int reserved = 0;     // always 0, not shown
    int from = 0;         // source id
    int to = 0;           // destination id
    int unused = -1;
    int typeIndex = 0;    // 0..2 into the list's type texts
};

// One ACARS message.
struct AcarsRow {
    int index = -1;  // not shown
    std::string mode;
    std::string label;
    std::string messageId;
    std::string registration;
    std::string flightId;
    std::string messageNumber;
    std::string text;
};

// One POCSAG page.
struct PocsagRow {
    std::string code;
    std::string time;
    std::string date;
    std::string mode;
    std::string type;
    std::string bitRate;
    std::string message;
};

// One aircraft. A new record has every number 0 and both texts empty.
struct AdsbRow {
    std::uint32_t icao = 0;
    std::string flightNumber;
    std::uint32_t altitude = 0;
    std::int32_t speedKnots = 0;
    std::uint32_t heading = 0;
    double latitude = 0.0;   // degrees
    double longitude = 0.0;  // degrees
    std::uint32_t messageCount = 0;
    std::uint32_t downlinkFormat = 0;  // of the last message
    std::string lastMessageTime;
};
