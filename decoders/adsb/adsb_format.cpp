// The ADS-B message descriptions and their name tables. Each description goes to the block's text
// (for "adsb_out.txt") and, line by line, to the standard output stream; the two differ only in
// the squitter name line and in the line for a format without a decoder.
#include <cstdarg>
#include <cstdio>

#include "decoders/adsb/adsb_decoder.h"
#include "platform/format_text.h"

namespace {

// Indexed by the low three bits of byte 0. All eight values have an entry, so a lookup masked with
// 7 stays inside the table.
constexpr const char* kCapabilityNames[8] = {
    "Level 1 (Surveillance Only)",
    "Level 2 (DF0,4,5,11)",
    "Level 3 (DF0,4,5,11,20,21)",
    "Level 4 (DF0,4,5,11,20,21,24)",
    "Level 2+3+4 (DF0,4,5,11,20,21,24,code7 - is on ground)",
    "Level 2+3+4 (DF0,4,5,11,20,21,24,code7 - is on airborne)",
    "Level 2+3+4 (DF0,4,5,11,20,21,24,code7)",
    "Level 7 ???",
};

// Indexed by the same three bits as the capability names. The message format decides which table
// applies: FormatMessage uses this one for DF 4, 5, 20 and 21.
constexpr const char* kFlightStatusNames[8] = {
    "Normal, Airborne",
    "Normal, On the ground",
    "ALERT,  Airborne",
    "ALERT,  On the ground",
    "ALERT & Special Position Identification. Airborne or Ground",
    "Special Position Identification. Airborne or Ground",
    "Value 6 is not assigned",
    "Value 7 is not assigned",
};

// By aircraft type 0 to 3 (ME types 1 to 4).
constexpr const char* kAircraftTypeNames[4] = {"Aircraft Type D", "Aircraft Type C", "Aircraft Type B",
                                               "Aircraft Type A"};

// Collects a description for the file and its copy for the console.
class Description {
public:
    // A line that both get.
    void Both(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        // The arguments are expanded once and the finished line is appended twice, so the two
        // copies cannot differ and the va_list is walked only one time.
        std::string line;
        va_list args;
        va_start(args, format);
        platform::AppendFormatV(line, format, args);
        va_end(args);
        file_ += line;
        console_ += line;
    }
    // Takes finished text, not a format, so a percent sign in it is kept as it is.
    void FileOnly(const std::string& line) { file_ += line; }
    void ConsoleOnly(const std::string& line) { console_ += line; }
    // Not const, so that FormatMessage can move the text out at the end.
    std::string& File() { return file_; }
    const std::string& Console() const { return console_; }

private:
    std::string file_;
    std::string console_;
};

}  // namespace

const char* CAdsbDecoder::CapabilityName(int ca) { return kCapabilityNames[ca & 7]; }

const char* CAdsbDecoder::FlightStatusName(int fs) { return kFlightStatusNames[fs & 7]; }

// The type ranges do not overlap, so the order of the tests does not matter. Where a subtype is
// tested, an unlisted one gives "Unknown": type 19 with subtype 5, for example.
const char* CAdsbDecoder::MeTypeName(int type, int subtype) {
    if (type >= 1 && type <= 4) return "Aircraft Identification and Category";
    if (type >= 5 && type <= 8) return "Surface Position";
    if (type >= 9 && type <= 18) return "Airborne Position (Baro Altitude)";
    if (type == 19 && subtype >= 1 && subtype <= 4) return "Airborne Velocity";
    if (type >= 20 && type <= 22) return "Airborne Position (GNSS Height)";
    if (type == 23 && subtype == 0) return "Test Message";
    if (type == 24 && subtype == 1) return "Surface System Status";
    if (type == 28 && subtype == 1) return "Extended Squitter Aircraft Status (Emergency)";
    if (type == 28 && subtype == 2) return "Extended Squitter Aircraft Status (1090ES TCAS RA)";
    if (type == 29 && (subtype == 0 || subtype == 1)) return "Target State and Status Message";
    if (type == 31 && (subtype == 0 || subtype == 1)) return "Aircraft Operational Status Message";
    return "Unknown";
}

// Needs timeText, which DecodeMessage leaves empty and UpdateAircraft fills; HandleMessage
// therefore updates the table first. It also adds the closing "\r\n", which is not part of this
// result.
std::string CAdsbDecoder::FormatMessage(const AdsbMessage& mm) {
    Description d;
    d.Both("%s", mm.timeText.c_str());
    std::string raw = "*";
    // Only the message's own length is printed: 7 bytes for 56 bits, although the array holds 14.
    // After a repair these are the corrected bytes, not the received ones.
    for (int k = 0; k < mm.bits / 8; ++k) raw += platform::FormatText("%02x", mm.bytes[k]);
    d.Both("%s;\n", raw.c_str());
    // For formats other than DF 11 and 17, "ok" means that the address recovered from the parity
    // was found in the cache of recently heard aircraft.
    d.Both("CRC: %06x (%s)\n", static_cast<unsigned>(mm.parity), mm.crcOk ? "ok" : "wrong");
    // Bit 0 is the top bit of byte 0. A repaired format field gives 0 to 4: DF 16 turned into 17
    // differs in the lowest format bit and reports bit 4.
    if (mm.repairedBit != -1) d.Both("Single bit error fixed, bit %d\n", mm.repairedBit);

    // The format must hold exactly three integer conversions, one per address byte. It is a
    // parameter because DF 11 uses a narrower label.
    const auto icao = [&](const char* format) { d.Both(format, mm.address[0], mm.address[1], mm.address[2]); };
    // An altitude of 0 can also mean that none was decoded: DecodeMessage leaves 0 for metric
    // replies and for those with the 0x10 bit of byte 3 clear.
    const auto altitude = [&] { d.Both("  Altitude       : %d %s\n", mm.altitude, mm.altitudeMeters ? "meters" : "feet"); };
    const auto statusLines = [&] {
        d.Both("  Flight Status  : %s\n", FlightStatusName(mm.fs));
        d.Both("  DR             : %d\n", mm.dr);
        d.Both("  UM             : %d\n", mm.um);
    };
    switch (mm.df) {
        case 0:
            d.Both("DF 0: Short Air-Air Surveillance.\n");
            altitude();
            icao("  ICAO Address   : %02x%02x%02x\n");
            break;
        case 4:
        case 20:
            d.Both("DF %d: %s, Altitude Reply.\n", mm.df, mm.df == 4 ? "Surveillance" : "Comm-B");
            statusLines();
            altitude();
            icao("  ICAO Address   : %02x%02x%02x\n");
            break;
        case 5:
        case 21:
            d.Both("DF %d: %s, Identity Reply.\n", mm.df, mm.df == 5 ? "Surveillance" : "Comm-B");
            statusLines();
            d.Both("  Squawk         : %d\n", mm.squawk);
            icao("  ICAO Address   : %02x%02x%02x\n");
            break;
        case 11:
            d.Both("DF 11: All Call Reply.\n");
            d.Both("  Capability  : %s\n", CapabilityName(mm.ca));
            icao("  ICAO Address: %02x%02x%02x\n");
            break;
        case 17: {
            d.Both("DF 17: ADS-B message.\n");
            d.Both("  Capability     : %d (%s)\n", mm.ca, CapabilityName(mm.ca));
            icao("  ICAO Address   : %02x%02x%02x\n");
            d.Both("  Extended Squitter  Type: %d\n", mm.meType);
            d.Both("  Extended Squitter  Sub : %d\n", mm.meSubtype);
            const char* name = MeTypeName(mm.meType, mm.meSubtype);
            d.FileOnly(platform::FormatText("  Extended Squitter  Name : %s\n", name));
            d.ConsoleOnly(platform::FormatText("  Extended Squitter  Name: %s\n", name));
            const int type = mm.meType;
            if (type >= 1 && type <= 4) {
                // DecodeMessage stores the ME type less one, so type 4 gives index 3, "Aircraft
                // Type A". The mask keeps a message filled in elsewhere within the table.
                d.Both("    Aircraft Type  : %s\n", kAircraftTypeNames[mm.aircraftType & 3]);
                d.Both("    Identification : %s\n", mm.flight);
            } else if (type >= 9 && type <= 18) {
                d.Both("    F flag   : %s\n", mm.odd ? "odd" : "even");
                d.Both("    T flag   : %s\n", mm.utc ? "UTC" : "non-UTC");
                d.Both("    Altitude : %d feet\n", mm.altitude);
                // One message gives only the 17-bit CPR values. Degrees need an even and an odd
                // message close in time, which UpdateAircraft pairs in the aircraft record.
                d.Both("    Latitude : %d (Raw)\n", mm.rawLatitude);
                d.Both("    Longitude: %d (Raw)\n", mm.rawLongitude);
            } else if (type == 19 && (mm.meSubtype == 1 || mm.meSubtype == 2)) {
                d.Both("    EW direction      : %d\n", mm.ewDirection);
                // The velocity fields appear as sent. The speed and heading computed from them go
                // to the aircraft table and are not printed here.
                d.Both("    EW velocity       : %d\n", mm.ewVelocity);
                d.Both("    NS direction      : %d\n", mm.nsDirection);
                d.Both("    NS velocity       : %d\n", mm.nsVelocity);
                d.Both("    Vertical rate src : %d\n", mm.verticalRateSource);
                d.Both("    Vertical rate sign: %d\n", mm.verticalRateSign);
                d.Both("    Vertical rate     : %d\n", mm.verticalRate);
            } else if (type == 19 && (mm.meSubtype == 3 || mm.meSubtype == 4)) {
                d.Both("    Heading status: %d", mm.headingStatus);
                // Seven bits in steps of 2.8125 degrees, truncated: a field of 33 is 92.8125 and
                // prints 92.
                d.Both("    Heading: %d", mm.heading);
            } else {
                // Also reached by types that MeTypeName can name but that have no field decoding
                // here, such as 5 to 8.
                d.Both("    Unrecognized ME type: %d subtype: %d\n", type, mm.meSubtype);
            }
            break;
        }
        default:
            // DF 16 and 24 come here when their address is recovered. The returned text then holds
            // just the time, raw and CRC lines.
            d.ConsoleOnly(platform::FormatText("DF %d with good CRC received (decoding still not implemented).\n", mm.df));
            break;
    }
    // Written as one piece per message; ProcessBlock flushes the console once after the whole
    // block.
    console_->Write(d.Console());
    // File() returns a reference to a member, so without the move the text would be copied.
    // Nothing may read it from d afterwards.
    return std::move(d.File());
}
