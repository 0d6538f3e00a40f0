#include "app/result_rows.h"

#include <cstdio>
#include <string_view>

namespace app {
namespace {

std::string Text(std::string_view v) { return std::string(v); }

// A text from the air as a tab-separated field.
std::string Field(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\\': out += "\\\\"; break;
            default: out += c; break;
        }
    }
    return out;
}

}  // namespace

TetraRow TetraRowOf(const TetraCallRecord& r) {
    TetraRow row;
    row.callId = r.callId;
    row.from = r.from;
    row.to = r.to;
    row.toGroup = r.toGroup;
    row.connect = r.connected;
    row.txGranted = r.transmissionGranted;
    row.duplex = r.duplex;
    row.released = r.disconnectCause;
    row.voiceId = r.usageMarker;
    return row;
}

TetraRow TetraUpdateRowOf(const TetraCallRecord& r) {
    TetraRow row = TetraRowOf(r);
    row.txGranted = -1;
    return row;
}

MptRow MptRowOf(const MptCallRecord& r, double baseMHz, int networkId) {
    MptRow row;
    row.channel = r.channel;
    row.from = r.from;
    row.to = r.to;
    row.prefix = r.prefix;
    row.typeIndex = static_cast<int>(r.callType);
    row.baseFrequencyMHz = baseMHz;
    row.networkId = networkId;
    return row;
}

DmrRow DmrRowOf(const DmrCallRecord& r) {
    DmrRow row;
    row.reserved = r.reserved;
    row.from = r.source;
    row.to = r.destination;
    row.unused = -1;
    row.typeIndex = static_cast<int>(r.callKind);
    return row;
}

AcarsRow AcarsRowOf(const AcarsMessageRecord& r) {
    AcarsRow row;
    row.index = -1;
    row.mode = Text(r.mode.View());
    row.label = Text(r.label.View());
    row.messageId = Text(r.messageId.View());
    row.registration = Text(r.registration.View());
    row.flightId = Text(r.flightId.View());
    row.messageNumber = Text(r.messageNumber.View());
    row.text = Text(r.text.View());
    return row;
}

PocsagRow PocsagRowOf(const PocsagMessageRecord& r) {
    PocsagRow row;
    row.code = Text(r.code.View());
    row.time = Text(r.time.View());
    row.date = Text(r.date.View());
    row.mode = Text(r.mode.View());
    row.type = Text(r.type.View());
    row.bitRate = Text(r.bitrate.View());
    row.message = r.message;
    return row;
}

AdsbRow AdsbRowOf(const AdsbAircraftRecord& r) {
    AdsbRow row;
    row.icao = static_cast<std::uint32_t>(r.address);
    row.flightNumber = Text(r.flight.View());
    row.altitude = static_cast<std::uint32_t>(r.altitude);
    row.speedKnots = r.speed;
    row.heading = static_cast<std::uint32_t>(r.heading);
    row.latitude = r.latitude;
    row.longitude = r.longitude;
    row.messageCount = static_cast<std::uint32_t>(r.messageCount);
    row.downlinkFormat = static_cast<std::uint32_t>(r.lastDf);
    row.lastMessageTime = Text(r.timeText.View());
    return row;
}

std::string AdsbInteractiveLine(const AdsbRow& row) {
    std::string time = row.lastMessageTime;
    if (!time.empty() && time.back() == '\n') time.pop_back();
    const std::string flight = row.flightNumber.empty() ? std::string("---------") : Field(row.flightNumber);
    // The file shows the position at single precision: the double is rounded to float first.
    const double latitude = static_cast<float>(row.latitude);
    const double longitude = static_cast<float>(row.longitude);
    char numbers[256];
    std::snprintf(numbers, sizeof numbers, "%d\t%d\t%d\t%f\t%f\t%d\t%d", static_cast<int>(row.altitude),
                  static_cast<int>(row.speedKnots), static_cast<int>(row.heading), latitude, longitude,
                  static_cast<int>(row.messageCount), static_cast<int>(row.downlinkFormat));
    char icao[16];
    std::snprintf(icao, sizeof icao, "%x", static_cast<unsigned>(row.icao));
    return std::string(icao) + "\t" + flight + "\t" + numbers + "\t" + Field(time) + "\n";
}

}  // namespace app
