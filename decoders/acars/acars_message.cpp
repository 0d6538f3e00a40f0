// A checked block becomes a message: its fields split out, one text block appended to
// "AcarsLog.txt" and one entry of the message table.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "decoders/acars/acars_channel.h"
#include "platform/format_text.h"
#include "platform/text_file.h"

namespace {

// Uplinks (ground to aircraft) carry modes '`' to '}'; downlinks carry '2' and the ground-station
// modes '@' to ']', which reach above 'Z'.
constexpr char kFirstUplinkMode = '`';
// Downlink block ids are digits; an uplink's is a letter.
constexpr char kLastDownlinkBlockId = '9';

constexpr int kNumberBytes = 4;
constexpr int kFlightIdBytes = 6;

bool IsUplinkMode(char mode) { return static_cast<unsigned char>(mode) >= static_cast<unsigned char>(kFirstUplinkMode); }

// Copies bytes [from, to) of the block into out (a text of capacity bytes plus its NUL).
void CopyBytes(const AcarsBlock& b, int from, int to, char* out, int capacity) {
    int n = 0;
    for (int i = from; i < to && n < capacity; ++i) out[n++] = static_cast<char>(b.text[i]);
    out[n] = '\0';
}


}  // namespace

void acars_output_message(AcarsChannel& ch, const AcarsBlock& b) {
    if (b.length < kAcarsMinBlockBytes) return;
    AcarsMessage m;
    m.channel = b.channel;
    m.parityErrors = b.parityErrors;
    m.level = b.level;
    m.mode = static_cast<char>(b.text[0]);
    int reg = 0;
    for (int i = 1; i <= 7; ++i)
        if (b.text[i] != '.') m.registration[reg++] = static_cast<char>(b.text[i]);
    m.registration[reg] = '\0';
    m.acknowledge = static_cast<char>(b.text[8]);
    for (int i = 0; i < 2; ++i) {
        const std::uint8_t c = b.text[9 + i];
        m.label[i] = c == kAcarsDel ? 'd' : static_cast<char>(c);
    }
    m.label[2] = '\0';
    m.blockId = static_cast<char>(b.text[11]);
    const int last = b.length - 1;
    m.blockEnd = b.text[last];
    if (b.text[kAcarsHeaderBytes] != kAcarsEtx) {
        int k = kAcarsHeaderBytes + 1;
        const bool uplink = IsUplinkMode(m.mode) || m.blockId > kLastDownlinkBlockId;
        if (!uplink) {
            const int numberEnd = std::min(k + kNumberBytes, std::max(k, last));
            CopyBytes(b, k, numberEnd, m.number, kNumberBytes);
            k = numberEnd;
            const int flightEnd = std::min(k + kFlightIdBytes, std::max(k, last));
            CopyBytes(b, k, flightEnd, m.flightId, kFlightIdBytes);
            k = flightEnd;
        }
        CopyBytes(b, k, std::max(k, last), m.text, kAcarsBlockMaxBytes);
    }
    acars_log_message(ch, m);
}

std::string acars_format_message(const AcarsMessage& m) {
    std::string out;
    platform::AppendFormat(out, "\n[#%1d (L:%+3d E:%1d) ", m.channel + 1, m.level, m.parityErrors);
    out += " --------------------------------\n";
    platform::AppendFormat(out, "Mode : %1c ", m.mode);
    platform::AppendFormat(out, "Label : %2s ", m.label);
    if (m.blockId != 0) {
        platform::AppendFormat(out, "Id : %1c ", m.blockId);
        if (m.acknowledge == kAcarsNak)
            out += "Nak\n";
        else
            platform::AppendFormat(out, "Ack : %1c\n", m.acknowledge);
        platform::AppendFormat(out, "Aircraft reg: %s ", m.registration);
        if (!IsUplinkMode(m.mode)) {
            platform::AppendFormat(out, "Flight id: %s\n", m.flightId);
            platform::AppendFormat(out, "No: %4s", m.number);
        }
    }
    out += "\n";
    if (m.text[0] != '\0') {
        out += m.text;
        out += "\n";
    }
    if (m.blockEnd == kAcarsEtb) out += "ETB\n";
    AcarsAirportFields f;
    if (acars_parse_label(m, f)) {
        out += "##########################\n";
        const struct {
            const char* format;
            const char* value;
        } lines[] = {
            {"Destination Airport : %s\n", f.destination}, {"Departure Airport : %s\n", f.departure},
            {"Estimation Time of Arrival : %s\n", f.arrival}, {"Gate out Time : %s\n", f.gateOut},
            {"Gate in Time : %s\n", f.gateIn},           {"Wheels off Time : %s\n", f.wheelsOff},
            {"Wheels on Time : %s\n", f.wheelsOn},
        };
        for (const auto& line : lines)
            if (line.value[0] != '\0') platform::AppendFormat(out, line.format, line.value);
    }
    return out;
}

void acars_log_message(AcarsChannel& ch, const AcarsMessage& m) {
    // The message reaches the table even when the log cannot be written.
    platform::AppendText(kAcarsLogFileName, acars_format_message(m));
    if (!ch.table) return;
    ch.table->Append([&](AcarsMessageRecord& r) {
        r.mode.Set(std::string_view(&m.mode, 1));
        r.label.Set(m.label);
        r.messageId.Set(std::string_view(&m.blockId, 1));
        r.registration.Set(m.registration);
        r.flightId.Set(m.flightId);
        r.messageNumber.Set(m.number);
        r.text.Set(m.text);
    });
}
