// The layers above the LLC: the MLE protocol discriminator, mobility management, circuit-mode call
// control (D-SETUP, D-CONNECT, D-TX GRANTED, D-RELEASE into the call table, the logs and event
// lines; D-SDS DATA to short data), packet data and the MLE's own D-NWRK-BROADCAST. Positions count
// from the first bit of the TL-SDU (the protocol discriminator).
//
// Every PDU here carries optional elements after an O-bit, each announced by a presence bit; an
// element is read only when its presence bit is set.

#include <cstdio>
#include <string>

#include "decoders/tetra/tetra_names.h"
#include "decoders/tetra/tetra_upper_mac.h"

namespace {

constexpr unsigned kPdiscMm = 1, kPdiscCmce = 2, kPdiscSndcp = 4, kPdiscMle = 5;
constexpr unsigned kCmceConnect = 2, kCmceRelease = 6, kCmceSetup = 7, kCmceTxGranted = 11, kCmceSdsData = 15;
constexpr unsigned kMleNwrkBroadcast = 2;

// Reads fields one after another.
struct Cursor {
    const TetraBitReader& b;
    int p;
    unsigned Take(int width) {
        const unsigned v = b.Field(p, width);
        p += width;
        return v;
    }
};

// A party address by its type identifier: 0 an 8-bit short number, 1 an SSI, 2 an SSI and its
// extension; 3 carries none.
void TakeParty(Cursor& c, unsigned type, unsigned* ssi, unsigned* ext) {
    *ssi = 0;
    *ext = 0;
    if (type == 0) {
        *ssi = c.Take(8);
    } else if (type == 1) {
        *ssi = c.Take(24);
    } else if (type == 2) {
        *ssi = c.Take(24);
        *ext = c.Take(24);
    }
}

int I(unsigned v) { return static_cast<int>(v); }

}  // namespace

int CTetraUpperMac::TlSdu(const TetraSduContext& ctx, const TetraBitReader& b) {
    const unsigned pdisc = b.Field(0, 3);
    // The TL-SDU's bit text, for the log and for the short-data event record.
    const char* bitText = bits_to_text(&bitText_, b.Data(), b.Size());
    Log("TL-SDU(%s): %s", lookup_name(kTetraMleDiscriminatorNames, I(pdisc)).c_str(), bitText);
    switch (pdisc) {
        case kPdiscMm: Log(" %s", lookup_name(kTetraMmPduNames, I(b.Field(3, 4))).c_str()); break;
        case kPdiscCmce: {
            const unsigned type = b.Field(3, 5);
            Log(" %s", lookup_name(kTetraCmcePduNames, I(type)).c_str());
            switch (type) {
                case kCmceConnect: DConnect(ctx, b); break;
                case kCmceRelease: DRelease(ctx, b); break;
                case kCmceSetup: DSetup(ctx, b); break;
                case kCmceTxGranted: DTxGranted(ctx, b); break;
                case kCmceSdsData: {
                    // A long TL-SDU (joined from fragments) is cut in its bit text, never in the
                    // record's frame, so the monitor still sees where the record ends.
                    static constexpr char kHead[] = "TETMON_begin FUNC:SDS [";
                    static constexpr char kTail[] = "] TETMON_end";
                    static constexpr std::size_t kRoom = kTetraEventTextBytes - 1 - (sizeof(kHead) - 1) - (sizeof(kTail) - 1);
                    std::string event = kHead;
                    event.append(bitText);
                    if (event.size() > sizeof(kHead) - 1 + kRoom) event.resize(sizeof(kHead) - 1 + kRoom);
                    event += kTail;
                    send_event_line(sinks_, event.c_str(), kTetraEventTextPlusZero);
                    ParseDSdsData(ctx, b);
                    break;
                }
                default: break;
            }
            break;
        }
        case kPdiscSndcp:
            Log(" %s", lookup_name(kTetraSndcpPduNames, I(b.Field(3, 4))).c_str());
            Log(" NSAPI=%u PCOMP=%u, DCOMP=%u", b.Field(7, 4), b.Field(11, 4), b.Field(15, 4));
            Log(" V%u, IHL=%u", b.Field(19, 4), b.Field(23, 4) * 4);
            Log(" Proto=%u", b.Field(91, 8));
            break;
        case kPdiscMle: {
            const unsigned type = b.Field(3, 3);
            Log(" %s", lookup_name(kTetraMlePduNames, I(type)).c_str());
            if (type == kMleNwrkBroadcast) DNwrkBroadcast(b);
            break;
        }
        default: break;
    }
    return b.Size();
}

void CTetraUpperMac::DSetup(const TetraSduContext& ctx, const TetraBitReader& b) {
    Cursor c{b, 8};
    const unsigned callId = c.Take(14), timeout = c.Take(4), hook = c.Take(1), duplex = c.Take(1);
    const unsigned basic = c.Take(8), txGrant = c.Take(2), txPerm = c.Take(1), prio = c.Take(4);
    unsigned ni = 0, temp = 0, cpti = 0, callingSsi = 0, callingExt = 0;
    bool tempPresent = false;
    if (c.Take(1)) {
        if (c.Take(1)) ni = c.Take(6);
        if (c.Take(1)) {
            tempPresent = true;
            temp = c.Take(24);
        }
        if (c.Take(1)) {
            cpti = c.Take(2);
            TakeParty(c, cpti, &callingSsi, &callingExt);
        }
    }
    char line[256];
    std::snprintf(line, sizeof(line), "\nCall identifier:%i  Call timeout:%i  Hookmethod:%i  Duplex:%i\n", I(callId),
                  I(timeout), I(hook), I(duplex));
    write_log_line(sinks_, line, true);
    std::snprintf(line, sizeof(line), "Basicinfo:0x%2.2X  Txgrant:%i  TXperm:%i  Callprio:%i\n", basic, I(txGrant),
                  I(txPerm), I(prio));
    write_log_line(sinks_, line, true);
    std::snprintf(line, sizeof(line), "NotificationID:%i  Tempaddr:%i CPTI:%i  CallingSSI:%i  CallingExt:%i\n", I(ni),
                  I(temp), I(cpti), I(callingSsi), I(callingExt));
    write_log_line(sinks_, line, true);
    if (sinks_.table) {
        sinks_.table->Store(I(callId), [&](TetraCallRecord& r) {
            r.from = I(ctx.ssi);
            if (tempPresent) {
                if (r.to == I(temp) || r.to < 1)
                    r.to = I(temp);
                else
                    r.toGroup = I(temp);
            }
            r.duplex = I(duplex);
            r.usageMarker = I(ctx.usageMarker);
        });
    }
    char event[kTetraEventTextBytes];
    std::snprintf(event, sizeof(event), "TETMON_begin FUNC:DSETUPDEC IDX:%i SSI:%i SSI2:%i CID:%i NID:%i RX:%i TETMON_end",
                  I(ctx.usageMarker), I(ctx.ssi), I(temp), I(callId), I(ni), 0);
    send_event_line(sinks_, event, kTetraEventTextPlusZero);
}

void CTetraUpperMac::DConnect(const TetraSduContext& ctx, const TetraBitReader& b) {
    Cursor c{b, 8};
    const unsigned callId = c.Take(14), timeout = c.Take(4), hook = c.Take(1), duplex = c.Take(1);
    const unsigned txGrant = c.Take(2), txPerm = c.Take(1), own = c.Take(1);
    Log("\nCall Identifier:%i Call timeout:%i hook_method:%i Duplex:%i TX_Grant:%i TX_Request_permission:%i Call "
        "ownership:%i\n",
        I(callId), I(timeout), I(hook), I(duplex), I(txGrant), I(txPerm), I(own));
    if (sinks_.table) {
        sinks_.table->Amend(I(callId), [&](TetraCallRecord& r) {
            r.connected = 1;
            r.usageMarker = I(ctx.usageMarker);
        });
    }
    TetraText<kTetraEventTextBytes - 1> event;
    event.Append("TETMON_begin FUNC:DCONNECTDEC SSI:%i IDX:%i CID:%i CALLOWN:%i", I(ctx.ssi), I(ctx.usageMarker),
                 I(callId), I(own));
    if (c.Take(1)) {
        TetraText<1024> log;
        if (c.Take(1)) log.Append("Call priority:%i ", I(c.Take(4)));
        if (c.Take(1)) log.Append("Basic service information:%i ", I(c.Take(8)));
        if (c.Take(1)) {
            const unsigned temp = c.Take(24);
            log.Append("Temp address:%i ", I(temp));
            event.Append(" SSI2:%i", I(temp));
        }
        if (c.Take(1)) {
            const unsigned ni = c.Take(6);
            log.Append("Notification indicator:%i [%s] ", I(ni), tetra_notification_name(I(ni)));
            event.Append(" NID:%i [%s]", I(ni), tetra_notification_name(I(ni)));
        }
        log.Append("\n");
        Log("%s", log.CStr());
    }
    event.Append(" RX:%i TETMON_end", 0);
    send_event_line(sinks_, event.CStr(), kTetraEventTextPlusZero);
}

void CTetraUpperMac::DTxGranted(const TetraSduContext& ctx, const TetraBitReader& b) {
    Cursor c{b, 8};
    const unsigned callId = c.Take(14), txGrant = c.Take(2), txPerm = c.Take(1), encc = c.Take(1);
    c.Take(1);  // reserved
    Log("\nCall Identifier:%i TX_Grant:%i TX_Request_permission:%i Encryption control:%i\n", I(callId), I(txGrant),
        I(txPerm), I(encc));
    if (sinks_.table) {
        sinks_.table->Store(I(callId), [&](TetraCallRecord& r) {
            r.transmissionGranted = 1;
            r.usageMarker = I(ctx.usageMarker);
        });
    }
    TetraText<kTetraEventTextBytes - 1> event;
    event.Append("TETMON_begin FUNC:DTXGRANTDEC SSI:%i IDX:%i CID:%i TXGRANT:%i TXPERM:%i ENCC:%i", I(ctx.ssi),
                 I(ctx.usageMarker), I(callId), I(txGrant), I(txPerm), I(encc));
    if (c.Take(1)) {
        TetraText<1024> log;
        if (c.Take(1)) {
            const unsigned ni = c.Take(6);
            event.Append(" NID:%i [%s]", I(ni), tetra_notification_name(I(ni)));
            log.Append("Notification indicator:%i [%s] ", I(ni), tetra_notification_name(I(ni)));
        }
        if (c.Take(1)) {
            const unsigned tpti = c.Take(2);
            unsigned ssi = 0, ext = 0;
            TakeParty(c, tpti, &ssi, &ext);
            event.Append(" TPTI:%i", I(tpti));
            if (tpti == 2)
                event.Append(" SSI2:%i SSIEXT:%i", I(ssi), I(ext));
            else if (tpti < 2)
                event.Append(" SSI2:%i", I(ssi));
        }
        log.Append("\n");
        Log("%s", log.CStr());
    }
    event.Append(" RX:%i TETMON_end", 0);
    send_event_line(sinks_, event.CStr(), kTetraEventTextPlusZero);
}

void CTetraUpperMac::DRelease(const TetraSduContext& ctx, const TetraBitReader& b) {
    Cursor c{b, 8};
    const unsigned callId = c.Take(14), cause = c.Take(5);
    unsigned ni = 0;
    if (c.Take(1) && c.Take(1)) ni = c.Take(6);
    const char* niName = tetra_notification_name(I(ni));
    Log("\nCall identifier:%i Discconnect cause:%i NotificationID:%i (%s)\n", I(callId), I(cause), I(ni), niName);
    char event[kTetraEventTextBytes];
    std::snprintf(event, sizeof(event), "TETMON_begin FUNC:DRELEASEDEC SSI:%i CID:%i NID:%i [%s] RX:%i TETMON_end",
                  I(ctx.ssi), I(callId), I(ni), niName, 0);
    send_event_line(sinks_, event, kTetraEventTextPlusZero);
    if (!sinks_.table) return;
    auto fill = [&](TetraCallRecord& r) { r.disconnectCause = I(cause); };
    if (callId != 0) {
        sinks_.table->Amend(I(callId), fill);
    } else if (ctx.ssi != 0) {
        // Without a call identifier the release names the call by the address it went to: the
        // newest call whose called address (to or to group) is the address of this PDU.
        const int ssi = I(ctx.ssi);
        sinks_.table->AmendNewestWhere(
            [ssi](const TetraCallRecord& r) { return r.callId > 0 && (r.to == ssi || r.toGroup == ssi); }, fill);
    }
}

void CTetraUpperMac::DNwrkBroadcast(const TetraBitReader& b) {
    std::string log;
    char piece[256];
    std::snprintf(piece, sizeof(piece), "\nD_NWRK_BROADCAST:[ cell_reselect:0x%4.4x cell_load:%i", b.Field(6, 16),
                  I(b.Field(22, 2)));
    log += piece;
    if (b.Bit(24)) {
        int p = 26;
        if (b.Bit(25)) {
            const unsigned secs = b.Field(26, 24), sign = b.Field(50, 1), offset = b.Field(51, 6);
            const unsigned year = b.Field(57, 6), reserved = b.Field(63, 11);
            std::snprintf(piece, sizeof(piece), " time[secs:%i offset:%c%imin year:%i reserved:0x%4.4x]", I(secs),
                          sign ? '-' : '+', I(offset * 15), I(year + 2000), reserved);
            log += piece;
            p = 74;
        }
        if (b.Bit(p)) {
            const unsigned cells = b.Field(p + 1, 3);
            std::snprintf(piece, sizeof(piece), " num_cells:%i", I(cells));
            log += piece;
            p += 4;
            for (unsigned i = 0; i < cells; ++i) p += NeighbourCell(b.Part(p, b.Size() - p), &log);
        }
    }
    std::snprintf(piece, sizeof(piece), "] RX:%i\n", 0);
    log += piece;
    Log("%s", log.c_str());
}

int CTetraUpperMac::NeighbourCell(const TetraBitReader& b, std::string* logText) {
    const unsigned cellId = b.Field(0, 5), resel = b.Field(5, 2), synced = b.Field(7, 1), load = b.Field(8, 2);
    const unsigned carrier = b.Field(10, 12);
    const std::uint32_t servingHz = tetra_downlink_hz(cell_.band, carrier, cell_.offset);
    char piece[256];
    std::snprintf(piece, sizeof(piece), " NCI:[cell_id:%i cell_resel:%i neigh_synced:%i cell_load:%i carrier:%i %iHz",
                  I(cellId), I(resel), I(synced), I(load), I(carrier), static_cast<int>(servingHz));
    *logText += piece;
    TetraText<kTetraEventTextBytes - 1> event;
    int length = 23;
    if (b.Bit(22)) {
        Cursor c{b, 23};
        std::string ids;
        if (c.Take(1)) {
            const unsigned band = c.Take(4), offset = c.Take(2), duplex = c.Take(3), reverse = c.Take(1);
            const std::uint32_t dl = tetra_downlink_hz(band, carrier, offset);
            const std::uint32_t ul = tetra_uplink_hz(dl, duplex, band, reverse);
            std::snprintf(piece, sizeof(piece), " band:%i offset:%i freq:%iHz uplink:%iHz (duplex:%i rev:%i)", I(band),
                          I(offset), static_cast<int>(dl), static_cast<int>(ul), I(duplex), I(reverse));
            *logText += piece;
            event.Append("TETMON_begin FUNC:FREQINFO1 DLF:%i ULF:%i", static_cast<int>(dl), static_cast<int>(ul));
        } else {
            event.Append("TETMON_begin FUNC:FREQINFO1 DLF:%i", static_cast<int>(servingHz));
        }
        if (c.Take(1)) {
            const unsigned mcc = c.Take(10);
            std::snprintf(piece, sizeof(piece), " MCC:%i", I(mcc));
            *logText += piece;
            event.Append(" MCC:%4.4x", mcc);
        }
        if (c.Take(1)) {
            const unsigned mnc = c.Take(14);
            std::snprintf(piece, sizeof(piece), " MNC:%i", I(mnc));
            *logText += piece;
            event.Append(" MNC:%4.4x", mnc);
        }
        if (c.Take(1)) {
            const unsigned la = c.Take(14);
            std::snprintf(piece, sizeof(piece), " LA:%i", I(la));
            *logText += piece;
            event.Append(" LA:%i", I(la));
        }
        // Maximum transmit power, minimum receive level, subscriber class, service details,
        // timeshare and TDMA frame offset: skipped by their lengths.
        for (int width : {3, 4, 16, 12, 5, 6})
            if (c.Take(1)) c.p += width;
        length = c.p;
    } else {
        event.Append("TETMON_begin FUNC:FREQINFO1 DLF:%i", static_cast<int>(servingHz));
    }
    *logText += "] ";
    event.Append(" RX:%i TETMON_end", 0);
    send_event_line(sinks_, event.CStr(), kTetraEventFixedBytes);
    return length;
}
