// The MAC PDUs of the downlink. Positions count from the first bit of the MAC block (type-1 bits,
// one per byte, most significant bit of each field first); every read goes through the bounded
// reader, so a PDU whose fields point past the block reads zeros there.

#include "decoders/tetra/tetra_upper_mac.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <talloc.h>

#include "decoders/tetra/tetra_names.h"

namespace {

// Carrier offsets by the 2-bit code, Hz.
constexpr int kOffsetHz[4] = {0, 6250, -6250, 12500};

// Duplex spacing, kHz, by code (row) and band (column); -1: undefined.
constexpr int kDuplexSpacingKhz[8][16] = {
    {-1, 1600, 10000, 10000, 10000, 10000, 10000, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, 4500, -1, 36000, 7000, -1, -1, -1, 45000, 45000, -1, -1, -1, -1, -1, -1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-1, -1, -1, 8000, 8000, -1, -1, -1, 18000, 18000, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, 18000, 5000, -1, 30000, 30000, -1, 39000, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, 9500, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};

// Bits of each address type after the address type field.
constexpr int kAddressBits[8] = {0, 24, 10, 24, 24, 34, 30, 34};

// MAC PDU types (first two bits).
constexpr unsigned kMacResource = 0, kMacFragEnd = 1, kMacBroadcast = 2, kMacSupplementary = 3;
constexpr unsigned kBroadcastSysinfo = 0;

// Blocks that carry MAC PDUs of the signalling channels.
bool SignallingChannel(std::uint32_t lchan) {
    return lchan == kTetraLchanUnknown || lchan == kTetraLchanSchF || lchan == kTetraLchanBnch;
}

// The supplementary block's TM-SDU and the Part-fixed length the decoder hands on.
constexpr int kSupplementarySduBits = 100;

}  // namespace

int tetra_duplex_spacing_khz(unsigned code, unsigned band) { return kDuplexSpacingKhz[code & 7u][band & 15u]; }

std::uint32_t tetra_downlink_hz(unsigned band, unsigned carrier, unsigned offsetCode) {
    return static_cast<std::uint32_t>((band * 4000u + carrier) * 25000u + static_cast<std::uint32_t>(kOffsetHz[offsetCode & 3u]));
}

std::uint32_t tetra_uplink_hz(std::uint32_t downlinkHz, unsigned spacingCode, unsigned band, unsigned reverse) {
    const int spacing = tetra_duplex_spacing_khz(spacingCode, band);
    if (spacing < 0) return 0;
    const std::uint32_t step = static_cast<std::uint32_t>(spacing) * 1000u;
    return reverse ? downlinkHz + step : downlinkHz - step;
}

TetraAccessAssign decode_access_assign(const TetraBitReader& b, unsigned frame) {
    TetraAccessAssign a;
    const unsigned header = b.Field(0, 2);
    const unsigned f1 = b.Field(2, 6);
    const unsigned f2 = b.Field(8, 6);
    auto access1 = [&] {
        a.access1 = true;
        a.access1Code = f1 >> 4;
        a.access1Length = f1 & 15u;
    };
    auto access2 = [&] {
        a.access2 = true;
        a.access2Code = f2 >> 4;
        a.access2Length = f2 & 15u;
    };
    if (frame == 18) {
        if (header == 3) {
            access2();
        } else {
            access1();
            access2();
        }
    } else if (header == 0) {
        access1();
        access2();
    } else {
        a.dlUsage = true;
        a.dlUsageValue = f1;
        if (header == 3) {
            a.ulUsage = true;
            a.ulUsageValue = f2;
        } else {
            access2();
        }
    }
    return a;
}

tetra_sysinfo decode_sysinfo(const TetraBitReader& b) {
    tetra_sysinfo s{};
    s.main_carrier = b.Field(4, 12);
    s.frequency_band = b.Field(16, 4);
    s.offset = b.Field(20, 2);
    s.duplex_spacing = b.Field(22, 3);
    s.reverse_operation = b.Field(25, 1);
    s.secondary_control = b.Field(26, 2);
    s.ms_tx_power_max = b.Field(28, 3);
    s.rx_level_access_min = b.Field(31, 4);
    s.access_parameter = b.Field(35, 4);
    s.downlink_timeout = b.Field(39, 4);
    s.cck_flag = b.Field(43, 1);
    s.hyperframe_or_cck = b.Field(44, 16);
    s.location_area = b.Field(82, 14);
    s.subscriber_class = b.Field(96, 16);
    s.service_details = b.Field(112, 12);
    s.downlink_hz = tetra_downlink_hz(s.frequency_band, s.main_carrier, s.offset);
    s.uplink_hz = tetra_uplink_hz(s.downlink_hz, s.duplex_spacing, s.frequency_band, s.reverse_operation);
    return s;
}

std::string tetra_address_text(const TetraAddress& a) {
    std::string text = lookup_name(kTetraAddressTypeNames, static_cast<int>(a.type));
    char ids[48];
    switch (a.type) {
        case 1:
        case 3:
        case 4: std::snprintf(ids, sizeof(ids), "(%u)", a.ssi); break;
        case 2:
        case 5:
        case 7: std::snprintf(ids, sizeof(ids), "(%u/E%u)", a.ssi, a.eventLabel); break;
        case 6: std::snprintf(ids, sizeof(ids), "(%u/U%u)", a.ssi, a.usageMarker); break;
        default: ids[0] = '\0'; break;
    }
    return text + ids;
}

TetraChanAlloc decode_chan_alloc(const TetraBitReader& b, int at) {
    TetraChanAlloc c;
    int p = at;
    auto take = [&](int width) {
        const unsigned v = b.Field(p, width);
        p += width;
        return v;
    };
    c.allocType = take(2);
    c.timeslot = take(4);
    c.ulDl = take(2);
    c.clch = take(1);
    c.cellChange = take(1);
    c.carrier = take(12);
    c.extended = take(1);
    if (c.extended) {
        c.band = take(4);
        c.offset = take(2);
        c.duplex = take(3);
        c.reverse = take(1);
    }
    c.monitoring = take(2);
    if (c.monitoring == 0) c.frame18Monitoring = take(2);
    if (c.ulDl == 0) {
        // The augmented part is only measured, so that the TM-SDU after it is found.
        const int augmentedStart = p;
        p += b.Field(augmentedStart + 26, 2) == 1 ? 39 : 28;
        p += 4;
        if (take(1)) p += 16;
        p += take(1) ? 17 : 1;
    }
    c.length = p - at;
    return c;
}

int tetra_length_indication(unsigned raw) {
    if (raw >= 1 && raw <= 58) return static_cast<int>(raw);
    if (raw == 62) return -1;
    if (raw == 63) return -2;
    return -22;
}

unsigned tetra_slot_grant_slots(unsigned code) {
    static constexpr unsigned kSlots[16] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 13, 17, 24, 34, 51, 68, 255};
    return kSlots[code & 15u];
}

TetraMacResource decode_mac_resource(const TetraBitReader& b) {
    TetraMacResource r;
    r.fillBits = b.Field(2, 1);
    r.grantPosition = b.Field(3, 1);
    r.encryption = b.Field(4, 2);
    r.randomAccess = b.Field(6, 1);
    r.rawLength = b.Field(7, 6);
    r.length = tetra_length_indication(r.rawLength);
    r.address.type = b.Field(13, 3);
    int p = 16;
    switch (r.address.type) {
        case 1:
        case 3:
        case 4: r.address.ssi = b.Field(p, 24); break;
        case 2: r.address.eventLabel = b.Field(p, 10); break;
        case 5:
        case 7:
            r.address.ssi = b.Field(p, 24);
            r.address.eventLabel = b.Field(p + 24, 10);
            break;
        case 6:
            r.address.ssi = b.Field(p, 24);
            r.address.usageMarker = b.Field(p + 24, 6);
            break;
        default: break;
    }
    p += kAddressBits[r.address.type];
    if (r.address.type != 0) {
        r.powerControl = b.Bit(p++) != 0;
        if (r.powerControl) {
            r.power = b.Field(p, 4);
            p += 4;
        }
        r.slotGrant = b.Bit(p++) != 0;
        if (r.slotGrant) {
            r.slotCount = tetra_slot_grant_slots(b.Field(p, 4));
            r.grantDelay = b.Field(p + 4, 4);
            p += 8;
        }
        r.chanAllocPresent = b.Bit(p++) != 0;
        if (r.chanAllocPresent) {
            r.chanAlloc = decode_chan_alloc(b, p);
            p += r.chanAlloc.length;
        }
    }
    r.headerBits = p;
    return r;
}

int tetra_tm_sdu_bits(const TetraBitReader& block, int headerBits, int lengthOctets, bool fillBits) {
    int end = lengthOctets >= 0 ? std::min(lengthOctets * 8, block.Size()) : block.Size();
    if (fillBits) {
        // Fill bits: a 1 followed by 0s up to the PDU's end.
        int at = end - 1;
        while (at >= headerBits && block.Bit(at) == 0) --at;
        if (at >= headerBits) end = at;
    }
    return std::max(0, end - headerBits);
}

TetraLlcPdu decode_llc_pdu(const TetraBitReader& b) {
    TetraLlcPdu l;
    const unsigned type = b.Field(0, 4);
    int fcs = 0;
    switch (type) {
        case 4:
        case 5:
        case 6: fcs = 32; [[fallthrough]];
        case 0:
        case 1:
        case 2: {
            const unsigned basic = type & 3u;
            if (basic == 0) {
                l.code = 1;  // BL-ADATA: N(R), N(S)
                l.seq1 = b.Field(5, 1);
                l.tlStart = 6;
            } else if (basic == 1) {
                l.code = 2;  // BL-DATA: N(S)
                l.seq1 = b.Field(4, 1);
                l.tlStart = 5;
            } else {
                l.code = 3;  // BL-UDATA
                l.tlStart = 4;
            }
            break;
        }
        case 9:
            l.seq1 = b.Field(6, 3);
            l.seq2 = b.Field(9, 8);
            if (b.Field(4, 1)) {
                l.code = 7;  // AL-FINAL
                l.tlStart = 18;
                if (b.Field(17, 1)) fcs = 32;
            } else {
                l.code = 6;  // AL-DATA
                l.tlStart = 17;
            }
            break;
        case 10:
            l.seq1 = b.Field(5, 8);
            l.seq2 = b.Field(13, 8);
            l.code = b.Field(4, 1) ? 9 : 8;  // AL-UFINAL : AL-UDATA
            if (l.code == 9) fcs = 32;
            l.tlStart = 21;
            break;
        default: break;
    }
    if (l.tlStart >= 0) {
        l.tlLength = b.Size() - l.tlStart - fcs;
        if (l.tlLength < 0) {
            l.tlStart = -1;
            l.tlLength = 0;
        }
    }
    return l;
}

// ---- CTetraUpperMac ---------------------------------------------------------------------------------

void CTetraUpperMac::Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    tetra_log_writev(sinks_.log, format, args);
    va_end(args);
}

void CTetraUpperMac::Primitive(tetra_tmvsap_prim* prim, tetra_mac_state* mac) {
    if (!prim) return;
    if (prim->sap != kTetraSapTmv)
        Log("primitive on unknown sap\n");
    else if (mac)
        UnitData(prim, mac);
    talloc_free(prim);  // the message buffer is its child
}

void CTetraUpperMac::UnitData(tetra_tmvsap_prim* prim, tetra_mac_state* mac) {
    const TetraBitReader bits = prim->msg ? TetraBitReader(prim->msg->data, static_cast<int>(prim->msg->len))
                                          : TetraBitReader();
    const unsigned macType = bits.Field(0, 2);
    std::string pduName = prim->lchan == kTetraLchanBsch ? "SYNC"
                          : prim->lchan == kTetraLchanAach ? "ACCESS-ASSIGN"
                                                             : lookup_name(kTetraMacPduTypeNames, static_cast<int>(macType));
    char time[32];
    tdma_time_text(prim->tdma_time, time, sizeof(time));
    Log("TMV-UNITDATA.ind %s %s CRC=%u %s\n", time, tetra_lchan_name(prim->lchan), static_cast<unsigned>(prim->crc_ok),
        pduName.c_str());
    if (prim->crc_ok == 0) return;
    if (prim->lchan == kTetraLchanAach) {
        AccessAssign(bits, mac, prim->tdma_time.fn);
        return;
    }
    if (prim->lchan == kTetraLchanBsch) return;
    if (!SignallingChannel(prim->lchan)) {
        Log("STRANGE lchan=%u\n", static_cast<unsigned>(prim->lchan));
        return;
    }
    switch (macType) {
        case kMacResource: MacResource(bits, mac, prim->tdma_time.tn); break;
        case kMacFragEnd: FragEnd(bits, mac, prim->tdma_time.tn); break;
        case kMacBroadcast:
            // Only the SYSINFO type describes the cell; ACCESS-DEFINE and SYSINFO-DA have other
            // fields at the same places and must not overwrite it.
            if (bits.Field(2, 2) == kBroadcastSysinfo)
                Sysinfo(bits, mac);
            else
                Log("BROADCAST type=%u\n", bits.Field(2, 2));
            break;
        case kMacSupplementary: Supplementary(bits); break;
        default: Log("STRANGE pdu=%u\n", macType); break;
    }
}

void CTetraUpperMac::AccessAssign(const TetraBitReader& bits, tetra_mac_state* mac, unsigned frame) {
    const TetraAccessAssign a = decode_access_assign(bits, frame);
    TetraText<1024> line;
    line.Append("ACCESS-ASSIGN PDU: ");
    if (a.access1) line.Append("ACCESS%u: %c/%u ", 1u, 'A' + a.access1Code, a.access1Length);
    if (a.access2) line.Append("ACCESS%u: %c/%u ", 2u, 'A' + a.access2Code, a.access2Length);
    if (a.dlUsage)
        line.Append("DL_USAGE: %s ", a.dlUsageValue > 3 ? "Traffic"
                                                          : lookup_name(kTetraUsageNames, static_cast<int>(a.dlUsageValue)).c_str());
    if (a.ulUsage) line.Append("UL_USAGE: %s ", a.ulUsageValue != 0 ? "Traffic" : "Unallocated");
    line.Append("\n");
    Log("%s", line.CStr());
    // The speech path follows this marker: traffic from 4 on, nothing otherwise.
    mac->dl_usage = a.dlUsage && a.dlUsageValue >= 4 ? static_cast<int>(a.dlUsageValue) : 0;
}

void CTetraUpperMac::Sysinfo(const TetraBitReader& bits, tetra_mac_state* mac) {
    const tetra_sysinfo s = decode_sysinfo(bits);
    TetraText<1024> line;
    line.Append("BNCH SYSINFO (DL %u Hz, UL %u Hz), service_details 0x%04x LA:%u ", s.downlink_hz, s.uplink_hz,
                s.service_details, s.location_area);
    line.Append(s.cck_flag ? "CCK ID %u" : "Hyperframe %u", s.hyperframe_or_cck);
    line.Append("\n");
    for (int i = 0; i < 12; ++i)
        line.Append("\t%s: %u\n", lookup_name(kTetraServiceDetailNames, 1 << i).c_str(), (s.service_details >> i) & 1u);
    Log("%s", line.CStr());
    cell_.band = s.frequency_band;
    cell_.offset = s.offset;
    cell_.downlinkHz = s.downlink_hz;
    cell_.uplinkHz = s.uplink_hz;
    cell_.locationArea = s.location_area;
    mac->sysinfo = s;
    mac->have_sysinfo = 1;
}

void CTetraUpperMac::MacResource(const TetraBitReader& bits, tetra_mac_state* mac, unsigned tn) {
    const TetraMacResource r = decode_mac_resource(bits);
    Log("RESOURCE Encr=%u, Length=%d Addr=%s ", r.encryption, r.length, tetra_address_text(r.address).c_str());
    TetraSduContext ctx{r.address.ssi, r.address.usageMarker, r.address.type, r.encryption};
    TetraBitReader tlSdu;
    bool haveTl = false;
    if (r.address.type != 0) {
        if (r.chanAllocPresent) {
            const TetraChanAlloc& c = r.chanAlloc;
            const unsigned band = c.extended ? c.band : mac->sysinfo.frequency_band;
            const unsigned offset = c.extended ? c.offset : mac->sysinfo.offset;
            const std::uint32_t hz = tetra_downlink_hz(band, c.carrier, offset);
            static const char* const kUlDl[4] = {"Augmented", "DL", "UL", "UL+DL"};
            Log("ChanAlloc=%s (TN%u/%s/%uHz) ", lookup_name(kTetraChanAllocTypeNames, static_cast<int>(c.allocType)).c_str(),
                c.timeslot, kUlDl[c.ulDl & 3u], hz);
            if (r.encryption == 0 && c.ulDl == 3) {
                char event[kTetraEventTextBytes];
                std::snprintf(event, sizeof(event), "TETMON_begin FUNC:FREQINFO2 DLF:%i RX:%i TETMON_end",
                              static_cast<int>(hz), 0);
                send_event_line(sinks_, event, kTetraEventFixedBytes);
            }
        }
        if (r.slotGrant) Log("SlotGrant=%u/%u ", r.slotCount, r.grantDelay);
        Reassembly& frag = reassembly_[tn & 3u];
        if (r.encryption == 0 && r.length > 0) {
            frag.active = false;
            // The length indication counts the whole PDU, header included.
            const int sduBits = tetra_tm_sdu_bits(bits, r.headerBits, r.length, r.fillBits != 0);
            haveTl = TmSdu(ctx, bits.Part(r.headerBits, sduBits), &tlSdu);
        } else if (r.encryption == 0 && r.length == kTetraLiStartOfFragmentation) {
            // The TM-SDU goes on in MAC-FRAGs and ends in a MAC-END of the same timeslot.
            frag.active = true;
            frag.ctx = ctx;
            frag.size = 0;
            FragmentAppend(frag, bits, r.headerBits, tetra_tm_sdu_bits(bits, r.headerBits, -1, r.fillBits != 0));
        }
    }
    ReportDiscriminator(ctx, haveTl ? &tlSdu : nullptr);
}

void CTetraUpperMac::ReportDiscriminator(const TetraSduContext& ctx, const TetraBitReader* tlSdu) {
    const unsigned pdisc = tlSdu ? tlSdu->Field(0, 3) : 0;
    const unsigned req = tlSdu ? tlSdu->Field(3, 5) : 0;
    Log("qx0vtm req mle_pdisc=%i req=%i ", static_cast<int>(pdisc), static_cast<int>(req));
    if (pdisc == 2) {
        char event[kTetraEventTextBytes];
        std::snprintf(event, sizeof(event), "TETMON_begin FUNC:%s SSI:%8.8i IDX:%3.3i IDT:%i ENCR:%i RX:%i TETMON_end",
                      lookup_name(kTetraCmcePduNames, static_cast<int>(req)).c_str(), static_cast<int>(ctx.ssi),
                      static_cast<int>(ctx.usageMarker), static_cast<int>(ctx.addressType),
                      static_cast<int>(ctx.encryption), 0);
        send_event_line(sinks_, event, kTetraEventFixedBytes);
        Log("\nQX0VTM KOMUNIKAT: [%s]\n", event);
    }
    Log("\n");
}

void CTetraUpperMac::FragmentAppend(Reassembly& r, const TetraBitReader& bits, int from, int count) {
    if (!r.active) return;
    if (count < 0 || r.size + count > kMaxReassembledBits) {
        r.active = false;  // longer than any message kept here: dropped
        return;
    }
    for (int i = 0; i < count; ++i) r.bits[r.size + i] = static_cast<std::uint8_t>(bits.Bit(from + i));
    r.size += count;
}

void CTetraUpperMac::FragEnd(const TetraBitReader& bits, tetra_mac_state* mac, unsigned tn) {
    Reassembly& frag = reassembly_[tn & 3u];
    const bool fill = bits.Field(3, 1) != 0;
    // Bit 2 is the subtype: 0 MAC-FRAG, 1 MAC-END.
    if (bits.Field(2, 1) == 0) {
        Log("FRAG/END FRAG: ");
        FragmentAppend(frag, bits, 4, tetra_tm_sdu_bits(bits, 4, -1, fill));
        Log("\n");
        return;
    }
    Log("FRAG/END END\n");
    // MAC-END: position of grant 4, length indication 5-10, slot granting, channel allocation.
    const int length = tetra_length_indication(bits.Field(5, 6));
    int p = 11;
    if (bits.Bit(p++)) p += 8;
    if (bits.Bit(p++)) p += decode_chan_alloc(bits, p).length;
    (void)mac;
    if (!frag.active) return;
    if (length > 0) FragmentAppend(frag, bits, p, tetra_tm_sdu_bits(bits, p, length, fill));
    if (!frag.active) return;
    frag.active = false;
    TetraBitReader tlSdu;
    const TetraBitReader whole(frag.bits, frag.size);
    const bool haveTl = TmSdu(frag.ctx, whole, &tlSdu);
    ReportDiscriminator(frag.ctx, haveTl ? &tlSdu : nullptr);
}

void CTetraUpperMac::Supplementary(const TetraBitReader& bits) {
    Log("SUPPLEMENTARY MAC-D-BLOCK ");
    // Bit 17 announces an 8-bit slot-granting element before the TM-SDU.
    const int start = bits.Bit(17) ? 26 : 18;
    TetraBitReader tlSdu;
    const TetraSduContext ctx{0, 0, 2, bits.Field(3, 2)};
    TmSdu(ctx, bits.Part(start, kSupplementarySduBits), &tlSdu);
    Log("\n");
}

bool CTetraUpperMac::TmSdu(const TetraSduContext& ctx, const TetraBitReader& tmSdu, TetraBitReader* tlSdu) {
    const TetraLlcPdu l = decode_llc_pdu(tmSdu);
    Log("TM-SDU(%s,%u,%u): ", lookup_name(kTetraLlcPduNames, l.code).c_str(), l.seq1, l.seq2);
    if (l.tlStart < 0 || l.seq2 != 0) return false;
    *tlSdu = tmSdu.Part(l.tlStart, l.tlLength);
    TlSdu(ctx, *tlSdu);
    return true;
}
