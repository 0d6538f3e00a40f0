// D-SDS DATA: addresses, the short data type, the SDS-TL header of user-defined data 4, and the
// user data by protocol identifier (text, LIP, the location systems). Positions count from the
// first bit of the TL-SDU.

#include "decoders/tetra/tetra_short_data.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "decoders/tetra/tetra_names.h"
#include "decoders/tetra/tetra_upper_mac.h"

namespace {

int I(unsigned v) { return static_cast<int>(v); }

// "%.6f%c" of a coordinate; pos/neg name the hemisphere.
void AppendCoordinate(TetraLine& out, const char* label, unsigned raw, int width, char pos, char neg) {
    bool negative = false;
    const double deg = tetra_lip_degrees(raw, width, &negative);
    out.Append("%s%.6f%c", label, deg, negative ? neg : pos);
}

// Octets from bit `from`, each a printable character or an escape, within a character budget
// (a character costs 1, an escape 3).
void AppendOctets(TetraLine& out, const TetraBitReader& b, int from, int budget, bool printable) {
    static constexpr char kToken[] = "TETMON";
    auto startsToken = [&](int p) {
        for (int i = 0; i < 6; ++i)
            if (p + 8 * (i + 1) > b.Size() || b.Field(p + 8 * i, 8) != static_cast<unsigned char>(kToken[i])) return false;
        return true;
    };
    for (int p = from; p + 8 <= b.Size() && budget > 0; p += 8) {
        const unsigned c = b.Field(p, 8);
        // As in every air text of an event line, the framing characters are escaped too.
        const bool plain = printable && c >= 0x20 && c <= 0x7E && c != '[' && c != ']' && !(c == 'T' && startsToken(p));
        if (plain) {
            out.Put(static_cast<char>(c));
            budget -= 1;
        } else {
            if (budget < 3 || out.Room() < 4) break;
            out.Append("\\x%2.2x", c);
            budget -= 3;
        }
    }
}

// The long location report's shapes: the fields after the latitude (name, width) that the text
// shows, and the bits the shape's data takes after the latitude in all.
struct ShapeField {
    int offset;  // from the end of the latitude
    int width;
};
struct Shape {
    int fields;  // how many of the field slots the text uses
    ShapeField f[5];
    int extra;   // bits after the latitude
};
// Widths of the location data (TS 100 392-18-1): horizontal position uncertainty 6, altitude 12,
// altitude uncertainty 3, half axes 6 and 6, angle 8, confidence 3, radii 16, angles 8, position
// error 3.
constexpr Shape kShapes[11] = {
    {0, {}, 0},                                                  // 0 no shape (no coordinates)
    {0, {}, 0},                                                  // 1 point
    {1, {{0, 6}}, 6},                                            // 2 circle: uncertainty
    {0, {}, 23},                                                 // 3 ellipse
    {1, {{0, 12}}, 12},                                          // 4 point + altitude
    {2, {{0, 6}, {6, 12}}, 18},                                  // 5 circle + altitude
    {0, {}, 35},                                                 // 6 ellipse + altitude
    {3, {{0, 6}, {6, 12}, {18, 3}}, 21},                         // 7 circle + altitude + its uncertainty
    {0, {}, 0},                                                  // 8 (shown as location data)
    {5, {{0, 16}, {16, 16}, {32, 8}, {40, 8}, {48, 3}}, 51},     // 9 arc
    {1, {{0, 3}}, 3},                                            // 10 point + position error
};

void LongLocationReport(TetraLine& out, const TetraBitReader& b) {
    TetraLine inner;
    const unsigned timeType = b.Field(6, 2);
    int n = 8;
    switch (timeType) {
        case 0: inner.Append("no_timedata "); break;
        case 1:
            inner.Append("time_elaspsed:%i ", I(b.Field(8, 2)));
            n = 10;
            break;
        case 2:
            inner.Append("time_of_position:%i ", I(b.Field(8, 22)));
            n = 30;
            break;
        default: inner.Append("timedata_reserved "); break;
    }
    const unsigned shape = b.Field(n, 4);
    TetraLine lat, lon;
    AppendCoordinate(lon, "", b.Field(n + 4, 25), 25, 'E', 'W');
    AppendCoordinate(lat, "", b.Field(n + 29, 24), 24, 'N', 'S');
    const int after = n + 53;
    int velocityAt = n + 4;
    unsigned v[5] = {};
    if (shape >= 1 && shape <= 10 && shape != 8) {
        const Shape& s = kShapes[shape];
        for (int i = 0; i < s.fields; ++i) v[i] = b.Field(after + s.f[i].offset, s.f[i].width);
        velocityAt = after + s.extra;
    }
    switch (shape) {
        case 0: inner.Append("no_shape_data "); break;
        case 1: inner.Append("point lat:%s lon:%s ", lat.CStr(), lon.CStr()); break;
        case 2: inner.Append("circle lat:%s lon:%s uncertainity:%i ", lat.CStr(), lon.CStr(), I(v[0])); break;
        case 3: inner.Append("ellipse lat:%s lon:%s ", lat.CStr(), lon.CStr()); break;
        case 4: inner.Append("point+altitude lat:%s lon:%s altitude:%i ", lat.CStr(), lon.CStr(), I(v[0])); break;
        case 5:
            inner.Append("circle+altitude lat:%s lon:%s uncertainity:%i altitude:%i ", lat.CStr(), lon.CStr(), I(v[0]),
                         I(v[1]));
            break;
        case 6: inner.Append("ellipse+altitude lat:%s lon:%s ", lat.CStr(), lon.CStr()); break;
        case 7:
            inner.Append("circle+altitude+uncertainity lat:%s lon:%s uncertainity:%i altitude:%i alt_uncertainity:%i ",
                         lat.CStr(), lon.CStr(), I(v[0]), I(v[1]), I(v[2]));
            break;
        case 9:
            inner.Append("arc lat:%s lon:%s inner_radius:%i outer_radius:%i start_angle:%i stop_angle:%ii "
                         "confidence_level:%i ",
                         lat.CStr(), lon.CStr(), I(v[0]), I(v[1]), I(v[2]), I(v[3]), I(v[4]));
            break;
        case 10:
            inner.Append("point+error lat:%s lon:%s error:%s ", lat.CStr(), lon.CStr(), tetra_lip_position_error_name(v[0]));
            break;
        default: inner.Append("Location Data [%i]", I(shape)); break;
    }
    inner.Append("velocity_type:%i ", I(b.Field(velocityAt, 3)));
    inner.Append("ack:%i type_add_data:%i add_data:%i ", I(b.Field(velocityAt + 3, 1)), I(b.Field(velocityAt + 4, 1)),
                 I(b.Field(velocityAt + 5, 8)));
    out.Append("LONG LOCATION REPORT PDU [%s]", inner.CStr());
}

}  // namespace

double tetra_lip_degrees(unsigned raw, int width, bool* negative) {
    const std::uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
    raw &= mask;
    const bool neg = width > 0 && ((raw >> (width - 1)) & 1u);
    const std::uint32_t magnitude = neg ? ((~raw + 1u) & mask) : raw;
    if (negative) *negative = neg;
    // A lone sign bit is the field's most negative value: its magnitude is 2^(width-1).
    const double m = neg && magnitude == 0 ? std::ldexp(1.0, width - 1) : static_cast<double>(magnitude);
    return m * 180.0 / 16777216.0;
}

double tetra_lip_speed_kmh(unsigned value) {
    if (value < 29) return static_cast<double>(value);
    return 16.0 * std::pow(1.038, static_cast<double>(value) - 13.0);
}

void decode_lip(TetraLine& out, const TetraBitReader& b) {
    const unsigned type = b.Field(0, 2);
    if (type == 0) {
        TetraLine lat, lon;
        AppendCoordinate(lon, "", b.Field(4, 25), 25, 'E', 'W');
        AppendCoordinate(lat, "", b.Field(29, 24), 24, 'N', 'S');
        out.Append("SHORT LOCATION REPORT: lat:%s lon:%s error%s speed:%4.1fkm/h heading:%s", lat.CStr(), lon.CStr(),
                   tetra_lip_position_error_name(b.Field(53, 3)), tetra_lip_speed_kmh(b.Field(56, 7)),
                   tetra_lip_direction_name(b.Field(63, 4)));
        return;
    }
    if (type != 1) {
        out.Append("UNKNOWN PDU TYPE %i", I(type));
        return;
    }
    const unsigned ext = b.Field(2, 4);
    switch (ext) {
        case 3: LongLocationReport(out, b); break;
        case 5:
            if (b.Bit(6)) {
                const unsigned flags = b.Field(15, 8), reportType = b.Field(30, 2);
                out.Append("BASIC LOCATION PARAMETERS RESPONSE PDU result:%i flags:%2.2x %s min_report_interval:%is "
                           "report_type:%i %s",
                           I(b.Field(7, 8)), flags, tetra_lip_reporting_flags_name(flags), I(b.Field(23, 7) * 10),
                           I(reportType), tetra_lip_report_type_name(reportType));
            } else {
                const unsigned reportType = b.Field(15, 2);
                out.Append("BASIC LOCATION PARAMETERS REQUEST PDU ack:%i min_report_interval:%is report_type:%i %s",
                           I(b.Field(7, 1)), I(b.Field(8, 7) * 10), I(reportType), tetra_lip_report_type_name(reportType));
            }
            break;
        case 10:
            if (b.Bit(6)) {
                const unsigned flags = b.Field(7, 8);
                out.Append("LOCATION REPORTING ENA/DIS RESPONSE flags:%2.2x %s", flags, tetra_lip_reporting_flags_name(flags));
            } else {
                const unsigned flags = b.Field(8, 8);
                out.Append("LOCATION REPORTING ENA/DIS REQUEST ack:%i flags:%2.2x %s", I(b.Field(7, 1)), flags,
                           tetra_lip_reporting_flags_name(flags));
            }
            break;
        default: out.Append("LONG PDU TYPE %i %s (not implemented yet)", I(ext), tetra_lip_long_pdu_name(ext)); break;
    }
}

void decode_simple_location(TetraLine& out, const TetraBitReader& b) {
    const unsigned scheme = b.Field(0, 8);
    switch (scheme) {
        case 0:
            out.Append("NMEA: ");
            AppendOctets(out, b, 8, 1017, true);
            break;
        case 1:
            out.Append("RTCM SC-104 (not implemented)");
            AppendOctets(out, b, 0, 994, false);
            break;
        case 128: {
            const unsigned flags = b.Field(8, 12), latRaw = b.Field(20, 24), lonRaw = b.Field(44, 24);
            bool latNeg = false, lonNeg = false;
            const double lat = tetra_lip_degrees(latRaw, 24, &latNeg);
            const double lon = tetra_lip_degrees(lonRaw, 24, &lonNeg) * 2.0;  // longitude spans 360 degrees
            const bool invalid = (lat == 90.0 && lon == 0.0) || (lat == 0.0 && lon == 0.0);
            out.Append("PROPRIETARY_0x80 %sunknown_flags:0x%4.4x lat:%.6f%c lon:%.6f%c", invalid ? "INVALID_POSITION " : "",
                       flags, lat, latNeg ? 'S' : 'N', lon, lonNeg ? 'W' : 'E');
            break;
        }
        default: AppendOctets(out, b, 8, 1024, false); break;
    }
}

void decode_location_system(TetraLine& out, const TetraBitReader& b) {
    const unsigned scheme = b.Field(0, 8);
    switch (scheme) {
        case 0:
            out.Append("NMEA: ");
            AppendOctets(out, b, 8, 1017, true);
            break;
        case 1:
            out.Append("RTCM SC-104 (not implemented)  msgtype:%i stationid:%i parity:%i ", I(b.Field(8, 6)),
                       I(b.Field(14, 10)), I(b.Field(24, 6)));
            AppendOctets(out, b, 60, 964, false);
            break;
        default:
            out.Append("proprietary coding scheme 0x%2.2x: ", scheme);
            AppendOctets(out, b, 8, 991, false);
            break;
    }
}

void decode_sds_text(TetraLine& out, const TetraBitReader& b) {
    const unsigned timestamp = b.Field(0, 1), scheme = b.Field(1, 7);
    out.Append(" coding_scheme:%2.2x ", scheme);
    out.Append("DATA:[");
    // A set timestamp flag announces a 24-bit time stamp before the text.
    const int first = timestamp ? 32 : 8;
    std::string text;
    if (scheme == 0) {
        out.Append(" *7bit* ");
        // Septets packed least significant bit first: eight characters in seven octets.
        std::uint32_t acc = 0;
        int held = 0;
        for (int p = first; p + 8 <= b.Size(); p += 8) {
            acc |= b.Field(p, 8) << held;
            held += 8;
            while (held >= 7) {
                text.push_back(static_cast<char>(acc & 0x7Fu));
                acc >>= 7;
                held -= 7;
            }
        }
    } else {
        if (scheme == 26) out.Append(" *UTF16* ");
        for (int p = first; p + 8 <= b.Size(); p += 8) text.push_back(static_cast<char>(b.Field(p, 8)));
    }
    tetra_append_air_text(out, text.data(), text.size());
    out.Append("]");
}

bool CTetraUpperMac::ParseDSdsData(const TetraSduContext& ctx, const TetraBitReader& b) {
    const unsigned cpti = b.Field(8, 2);
    unsigned calling = 0, ext = 0;
    int p = 10;
    switch (cpti) {
        case 0:
            calling = b.Field(10, 8);
            p = 18;
            break;
        case 1:
            calling = b.Field(10, 24);
            p = 34;
            break;
        case 2:
            calling = b.Field(10, 24);
            ext = b.Field(34, 24);
            p = 58;
            break;
        default: {
            char line[64];
            std::snprintf(line, sizeof(line), "\nparse_d_sds_data: BAD CPTI %i\n", I(cpti));
            write_log_line(sinks_, line, false);
            return false;
        }
    }
    TetraLine line;
    line.Append("CPTI:%i CalledSSI:%i CallingSSI:%i CallingEXT:%i ", I(cpti), I(ctx.ssi), I(calling), I(ext));
    const unsigned sdti = b.Field(p, 2);
    switch (sdti) {
        case 0: line.Append(" UserData1: 0x%2.2X 0x%2.2X", b.Field(p + 2, 8), b.Field(p + 10, 8)); break;
        case 1:
            line.Append("UserData2: 0x%2.2X 0x%2.2X 0x%2.2X 0x%2.2X", b.Field(p + 2, 8), b.Field(p + 10, 8),
                        b.Field(p + 18, 8), b.Field(p + 26, 8));
            break;
        case 2:
            line.Append(" UserData3:");
            for (int i = 0; i < 8; ++i) line.Append(" 0x%2.2X", b.Field(p + 2 + 8 * i, 8));
            break;
        default: {
            const int length = static_cast<int>(b.Field(p + 2, 11));
            const unsigned pid = b.Field(p + 13, 8);
            line.Append(" UserData4: len:%i protoid:%2.2X(%s) ", length - 8, pid, tetra_sds_protocol_name(I(pid)));
            int data = p + 21;
            int userBits = length - 8;
            bool decodeUserData = true;
            if (pid >= 128) {
                line.Append("SDS-TL:[ MsgType:");
                const unsigned msgType = b.Field(p + 21, 4);
                if (msgType == 0) {
                    line.Append("SDS-TRANSFER");
                    const unsigned toGroup = b.Field(p + 27, 1), storage = b.Field(p + 28, 1);
                    line.Append(" MSG_REF:%i TO_GROUP:%i", I(b.Field(p + 29, 8)), I(toGroup));
                    if (!storage) {
                        data = p + 37;
                        userBits = length - 24;
                    } else {
                        line.Append(" Validity_period:%i", I(b.Field(p + 37, 5)));
                        const unsigned fwdType = b.Field(p + 42, 3);
                        int q = p + 45;
                        int fwdBits = 0;
                        switch (fwdType) {
                            case 0:
                                line.Append(" Forward_addr_SNA:%i", I(b.Field(q, 8)));
                                fwdBits = 8;
                                break;
                            case 1:
                                line.Append(" Forward_addr_SSI:%i", I(b.Field(q, 24)));
                                fwdBits = 24;
                                break;
                            case 2:
                                line.Append(" Forward_addr_SSI:%i:EXT:%i", I(b.Field(q, 24)), I(b.Field(q + 24, 24)));
                                fwdBits = 48;
                                break;
                            case 3: {
                                const int digits = static_cast<int>(b.Field(q, 8));
                                line.Append(" Forward_addr_EXT:");
                                for (int i = 0; i < digits; ++i) line.Put(static_cast<char>('0' + b.Field(q + 8 + 4 * i, 4)));
                                // An odd count is followed by a 4-bit filler.
                                fwdBits = 8 + 4 * digits + (digits % 2 ? 4 : 0);
                                break;
                            }
                            case 7: line.Append(" Forward_addr_none"); break;
                            default: return false;  // types 4 to 6 are reserved
                        }
                        data = q + fwdBits;
                        userBits = length - 32 - fwdBits;
                    }
                } else {
                    if (msgType == 1)
                        line.Append("SDS-REPORT");
                    else if (msgType == 2)
                        line.Append("SDS-ACK ");
                    else if (msgType <= 7)
                        line.Append("Reserved_for_add_msg_types_%i ", I(msgType));
                    else
                        line.Append("Defined_by_application_%i ", I(msgType));
                    userBits = length - 12;
                    decodeUserData = false;
                }
                line.Append("] ");
            }
            // A length shorter than the headers it announces leaves no user data.
            if (userBits < 0) userBits = 0;
            if (userBits > 2047) {
                line.Append("ERROR: SDS too long");
            } else if (decodeUserData) {
                const TetraBitReader ud = b.Part(data, userBits);
                switch (pid) {
                    case 2:
                    case 9:
                    case 130:
                    case 137: decode_sds_text(line, ud); break;
                    case 3: {
                        TetraLine inner;
                        decode_simple_location(inner, ud);
                        line.Append("SIMPLE_LOCATION_SYSTEM:[%s]\n", inner.CStr());
                        break;
                    }
                    case 10: {
                        TetraLine inner;
                        decode_lip(inner, ud);
                        line.Append("LIP:[%s]", inner.CStr());
                        break;
                    }
                    case 131: {
                        TetraLine inner;
                        decode_location_system(inner, ud);
                        line.Append("LOCATION_SYSTEM:[%s]\n", inner.CStr());
                        break;
                    }
                    default:
                        line.Append("DATA:[");
                        for (int q = 0; q + 8 <= ud.Size(); q += 8) line.Append("0x%2.2X ", ud.Field(q, 8));
                        line.Append("]");
                        break;
                }
            }
            break;
        }
    }
    std::string text = line.CStr();
    text += "\n";
    write_log_line(sinks_, text.c_str(), true);
    // The line is cut, not the record's frame, when the whole would not fit the event text.
    static constexpr int kFrameChars = static_cast<int>(sizeof("TETMON_begin FUNC:SDSDEC [] RX:0 TETMON_end")) - 1;
    char event[kTetraEventTextBytes];
    std::snprintf(event, sizeof(event), "TETMON_begin FUNC:SDSDEC [%.*s] RX:%i TETMON_end",
                  kTetraEventTextBytes - 1 - kFrameChars, line.CStr(), 0);
    send_event_line(sinks_, event, kTetraEventTextPlusZero);
    return true;
}
