/*
 * Builds upper-layer PDUs as bit vectors that nest inside each other. A CMCE or MLE PDU goes into
 * an LLC frame, that into a MAC-RESOURCE or, in pieces, into MAC-FRAG and MAC-END, and
 * TetraFillBlock brings a MAC PDU to the block size. Text goes through SdsText and SdsTlTransfer
 * before BuildDSdsData. Optional elements carry no identifier, only a presence bit, so a reader
 * finds them purely by the order of the writes.
 */
#include "tests/gen/tetra_upper.h"

namespace gen {

namespace {

// Takes 10, 26 or 50 bits for types 0, 1 and 2. Any other type writes just the two type bits.
void PutParty(TetraBitWriter& w, const TetraGenParty& p) {
    w.Put(p.type, 2);
    if (p.type == 0) w.Put(p.ssi, 8);
    if (p.type == 1 || p.type == 2) w.Put(p.ssi, 24);
    if (p.type == 2) w.Put(p.ext, 24);
}

// Fill bits: a 1, then 0s up to the next octet boundary of the PDU.
void PadToOctet(TetraBits& bits) {
    // The 1 is appended unconditionally, so an aligned PDU would grow by a whole octet; callers
    // check the size first. 53 bits become 56: a 1 and two 0s.
    bits.push_back(1);
    while (bits.size() % 8 != 0) bits.push_back(0);
}

TetraBits Cmce(unsigned type) {
    TetraBitWriter w;
    w.Put(2, 3);  // protocol discriminator: CMCE
    w.Put(type, 5);
    return w.Bits();
}

}  // namespace

// The length depends on the contents: 25 bits at least, 10 more with the extended carrier, and 2
// more when monitoring is 0.
TetraBits BuildChanAlloc(const TetraGenChanAlloc& c) {
    TetraBitWriter w;
    w.Put(c.allocType, 2);
    w.Put(c.timeslot, 4);
    w.Put(c.ulDl, 2);
    w.Put(c.clch, 1);
    w.Put(c.cellChange, 1);
    w.Put(c.carrier, 12);
    w.Put(c.extended ? 1 : 0, 1);
    if (c.extended) {
        w.Put(c.band, 4);
        w.Put(c.offset, 2);
        w.Put(c.duplex, 3);
        w.Put(c.reverse, 1);
    }
    w.Put(c.monitoring, 2);
    if (c.monitoring == 0) w.Put(c.frame18Monitoring, 2);
    return w.Bits();
}

// The first 16 bits have the same layout for every address type, which is why the fill flag and
// the length can be patched at fixed positions. A nonzero lengthIndication is sent as given, and
// the PDU is then neither padded nor flagged as filled.
TetraBits BuildMacResource(const TetraGenMacResource& r, const TetraBits& tmSdu) {
    // Header and elements first, with the length indication patched in at bits 7..12 afterwards.
    TetraBitWriter w;
    w.Put(0, 2);  // MAC-RESOURCE
    w.Put(0, 1);  // fill bit indication: patched below
    w.Put(0, 1);  // position of grant
    w.Put(r.encryption, 2);
    w.Put(0, 1);  // random access flag
    w.Put(0, 6);  // length indication: patched below
    w.Put(r.addressType, 3);
    switch (r.addressType) {
        case 1:
        case 3:
        case 4: w.Put(r.ssi, 24); break;
        case 2: w.Put(r.eventLabel, 10); break;
        case 5:
        case 7:
            w.Put(r.ssi, 24);
            w.Put(r.eventLabel, 10);
            break;
        case 6:
            w.Put(r.ssi, 24);
            w.Put(r.usageMarker, 6);
            break;
        default: break;
    }
    // Address type 0 marks a null PDU, which has no address and none of these presence bits.
    if (r.addressType != 0) {
        w.Put(r.power ? 1 : 0, 1);
        if (r.power) w.Put(*r.power, 4);
        w.Put(r.slotGrant ? 1 : 0, 1);
        if (r.slotGrant) w.Put(*r.slotGrant, 8);
        w.Put(r.chanAlloc ? 1 : 0, 1);
        if (r.chanAlloc) w.Append(BuildChanAlloc(*r.chanAlloc));
    }
    w.Append(tmSdu);
    TetraBits bits = w.Bits();
    unsigned li = r.lengthIndication;
    if (li == 0) {
        // Padding comes before the length is taken, because the length counts the fill bits too. A
        // 73-bit PDU gains a 1 and six 0s, its fill flag is set, and the length becomes 10 octets,
        // written as 001010.
        if (bits.size() % 8 != 0) {
            PadToOctet(bits);
            bits[2] = 1;
        }
        li = static_cast<unsigned>(bits.size() / 8);
    }
    for (int i = 0; i < 6; ++i) bits[static_cast<std::size_t>(7 + i)] = static_cast<std::uint8_t>((li >> (5 - i)) & 1u);
    return bits;
}

TetraBits BuildMacFrag(const TetraBits& part, int blockBits) {
    TetraBitWriter w;
    w.Put(1, 2);  // MAC-FRAG/MAC-END
    w.Put(0, 1);  // subtype: MAC-FRAG
    // The header takes 4 bits and has no length field, so the fill flag is the only sign of where
    // the data stops. In a 268-bit block, 264 data bits need no fill; 100 are followed by a 1 and
    // 163 zeros. A longer part is not cut here.
    const bool fill = static_cast<int>(part.size()) + 4 < blockBits;
    w.Put(fill ? 1 : 0, 1);
    w.Append(part);
    TetraBits bits = w.Bits();
    if (fill) {
        bits.push_back(1);
        bits.resize(static_cast<std::size_t>(blockBits), 0);
    }
    return bits;
}

TetraBits BuildMacEnd(const TetraBits& last) {
    TetraBitWriter w;
    w.Put(1, 2);  // MAC-FRAG/MAC-END
    w.Put(1, 1);  // subtype: MAC-END
    w.Put(0, 1);  // fill bit indication: patched below
    w.Put(0, 1);  // position of grant
    w.Put(0, 6);  // length indication: patched below
    w.Put(0, 1);  // slot granting flag
    w.Put(0, 1);  // channel allocation flag
    w.Append(last);
    TetraBits bits = w.Bits();
    // The header is 13 bits long, with the length at bits 5 to 10. For 30 data bits the 43-bit PDU
    // is padded to 48, so the length is 6.
    if (bits.size() % 8 != 0) {
        PadToOctet(bits);
        bits[3] = 1;
    }
    const unsigned li = static_cast<unsigned>(bits.size() / 8);
    for (int i = 0; i < 6; ++i) bits[static_cast<std::size_t>(5 + i)] = static_cast<std::uint8_t>((li >> (5 - i)) & 1u);
    return bits;
}

TetraBits TetraFillBlock(const TetraBits& pdu, int blockBits) {
    TetraBits bits = pdu;
    // The null PDU takes 16 bits and is left out when fewer remain. An 80-bit PDU in a 268-bit
    // block has it at bits 80 to 95, then 172 zeros; a 253-bit PDU is followed by zeros only.
    if (static_cast<int>(bits.size()) + 16 <= blockBits) {
        // Null PDU: MAC-RESOURCE with address type 0 and a length of 2 octets.
        TetraBitWriter w;
        w.Put(0, 7);
        w.Put(2, 6);
        w.Put(0, 3);
        bits.insert(bits.end(), w.Bits().begin(), w.Bits().end());
    }
    // This also shortens: a PDU larger than the block loses its last bits.
    bits.resize(static_cast<std::size_t>(blockBits), 0);
    return bits;
}

TetraBits LlcBlUdata(const TetraBits& tlSdu) {
    TetraBitWriter w;
    w.Put(2, 4);
    w.Append(tlSdu);
    return w.Bits();
}
TetraBits LlcBlData(unsigned ns, const TetraBits& tlSdu) {
    TetraBitWriter w;
    w.Put(1, 4);
    w.Put(ns, 1);
    w.Append(tlSdu);
    return w.Bits();
}
// The received number nr goes before the sent number ns, making a header of 6 bits against 5 for
// BL-DATA and 4 for BL-UDATA.
TetraBits LlcBlAdata(unsigned nr, unsigned ns, const TetraBits& tlSdu) {
    TetraBitWriter w;
    w.Put(0, 4);
    w.Put(nr, 1);
    w.Put(ns, 1);
    w.Append(tlSdu);
    return w.Bits();
}

TetraBits BuildDSetup(const TetraGenDSetup& p) {
    TetraBitWriter w;
    w.Append(Cmce(7));
    w.Put(p.callId, 14);
    w.Put(p.timeout, 4);
    w.Put(p.hook, 1);
    w.Put(p.duplex, 1);
    w.Put(p.basicService, 8);
    w.Put(p.txGrant, 2);
    w.Put(p.txPerm, 1);
    w.Put(p.priority, 4);
    // One bit announces whether any optional element follows; only then is there a presence bit
    // for each. A setup with just a temporary address and a type 1 calling party has 98 bits, one
    // without optional elements 44.
    const bool optional = p.notification || p.tempAddress || p.calling;
    w.Put(optional ? 1 : 0, 1);
    if (optional) {
        w.Put(p.notification ? 1 : 0, 1);
        if (p.notification) w.Put(*p.notification, 6);
        w.Put(p.tempAddress ? 1 : 0, 1);
        if (p.tempAddress) w.Put(*p.tempAddress, 24);
        w.Put(p.calling ? 1 : 0, 1);
        if (p.calling) PutParty(w, *p.calling);
        w.Put(0, 1);  // no type-3 elements
    }
    return w.Bits();
}

TetraBits BuildDConnect(const TetraGenDConnect& p) {
    TetraBitWriter w;
    w.Append(Cmce(2));
    w.Put(p.callId, 14);
    w.Put(p.timeout, 4);
    w.Put(p.hook, 1);
    w.Put(p.duplex, 1);
    w.Put(p.txGrant, 2);
    w.Put(p.txPerm, 1);
    w.Put(p.ownership, 1);
    // The optional elements have a different order here than in D-SETUP: notification is last, not
    // first. Swapping two of them would make a reader decode one as the other.
    const bool optional = p.priority || p.basicService || p.tempAddress || p.notification;
    w.Put(optional ? 1 : 0, 1);
    if (optional) {
        w.Put(p.priority ? 1 : 0, 1);
        if (p.priority) w.Put(*p.priority, 4);
        w.Put(p.basicService ? 1 : 0, 1);
        if (p.basicService) w.Put(*p.basicService, 8);
        w.Put(p.tempAddress ? 1 : 0, 1);
        if (p.tempAddress) w.Put(*p.tempAddress, 24);
        w.Put(p.notification ? 1 : 0, 1);
        if (p.notification) w.Put(*p.notification, 6);
        w.Put(0, 1);
    }
    return w.Bits();
}

TetraBits BuildDTxGranted(const TetraGenDTxGranted& p) {
    TetraBitWriter w;
    w.Append(Cmce(11));
    w.Put(p.callId, 14);
    w.Put(p.txGrant, 2);
    w.Put(p.txPerm, 1);
    w.Put(p.encryptionControl, 1);
    w.Put(0, 1);  // reserved
    const bool optional = p.notification || p.transmitting;
    w.Put(optional ? 1 : 0, 1);
    if (optional) {
        w.Put(p.notification ? 1 : 0, 1);
        if (p.notification) w.Put(*p.notification, 6);
        w.Put(p.transmitting ? 1 : 0, 1);
        if (p.transmitting) PutParty(w, *p.transmitting);
        w.Put(0, 1);
    }
    return w.Bits();
}

TetraBits BuildDRelease(const TetraGenDRelease& p) {
    TetraBitWriter w;
    w.Append(Cmce(6));
    w.Put(p.callId, 14);
    w.Put(p.cause, 5);
    // With a single optional element, its presence also decides the overall flag. The PDU has 28
    // bits without a notification and 36 with one.
    w.Put(p.notification ? 1 : 0, 1);
    if (p.notification) {
        w.Put(1, 1);
        w.Put(*p.notification, 6);
        w.Put(0, 1);
    }
    return w.Bits();
}

TetraBits BuildDSdsData(const TetraGenParty& calling, unsigned protocolId, const TetraBits& payload) {
    TetraBitWriter w;
    w.Append(Cmce(15));
    PutParty(w, calling);
    w.Put(3, 2);  // user-defined data 4
    // The length covers the protocol identifier as well as the payload: 40 payload bits give 48.
    // Eleven bits hold at most 2047, so the payload may have up to 2039 bits.
    w.Put(static_cast<std::uint32_t>(8 + payload.size()), 11);
    w.Put(protocolId, 8);
    w.Append(payload);
    w.Put(0, 1);  // no optional elements
    return w.Bits();
}

TetraBits BuildDSdsShort(const TetraGenParty& calling, unsigned shortType, std::uint64_t value) {
    TetraBitWriter w;
    w.Append(Cmce(15));
    PutParty(w, calling);
    w.Put(shortType, 2);
    // The type alone fixes the width, as no length is sent. Valid types are 0 to 2, since 3
    // announces the variable-length form of BuildDSdsData.
    const int width = shortType == 0 ? 16 : shortType == 1 ? 32 : 64;
    // Put takes a 32-bit value, so a 64-bit one is sent as two halves, upper half first.
    if (width > 32) w.Put(static_cast<std::uint32_t>(value >> 32), width - 32);
    w.Put(static_cast<std::uint32_t>(value), width > 32 ? 32 : width);
    w.Put(0, 1);
    return w.Bits();
}

std::vector<std::uint8_t> PackSeptets(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::uint32_t acc = 0;
    int held = 0;
    for (char c : text) {
        // Each character enters above the bits still held, so the first one fills the low end of
        // an octet. For "AB" (0x41, 0x42) the accumulator reaches 0x2141 and the octets are 0x41
        // and 0x21. Eight characters take seven octets.
        acc |= (static_cast<std::uint32_t>(c) & 0x7Fu) << held;
        held += 7;
        while (held >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc & 0xFFu));
            acc >>= 8;
            held -= 8;
        }
    }
    if (held > 0) out.push_back(static_cast<std::uint8_t>(acc & 0xFFu));
    return out;
}

TetraBits SdsText(unsigned codingScheme, const std::string& text) {
    TetraBitWriter w;
    w.Put(0, 1);  // no time stamp
    w.Put(codingScheme, 7);
    // Scheme 0 packs 7-bit characters, so "AB" gives 24 bits with the header octet; other schemes
    // send each char as one octet.
    if (codingScheme == 0) {
        for (std::uint8_t octet : PackSeptets(text)) w.Put(octet, 8);
    } else {
        for (char c : text) w.Put(static_cast<unsigned char>(c), 8);
    }
    return w.Bits();
}

TetraBits SdsTlTransfer(unsigned messageRef, const TetraBits& payload) {
    TetraBitWriter w;
    w.Put(0, 4);  // SDS-TRANSFER
    w.Put(0, 2);  // no delivery report
    w.Put(0, 1);  // service selection: individual
    w.Put(0, 1);  // no storage
    w.Put(messageRef, 8);
    w.Append(payload);
    return w.Bits();
}

// Writes 76 bits and does no scaling: the arguments are already coded field values. A negative
// coordinate converted to unsigned keeps its two's complement form in the low bits.
TetraBits LipShortReport(unsigned longitude, unsigned latitude, unsigned positionError, unsigned velocity,
                         unsigned direction) {
    TetraBitWriter w;
    w.Put(0, 2);  // short location report
    w.Put(0, 2);  // time elapsed
    w.Put(longitude, 25);
    w.Put(latitude, 24);
    w.Put(positionError, 3);
    w.Put(velocity, 7);
    w.Put(direction, 4);
    w.Put(0, 1);  // type of additional data: reason for sending
    w.Put(0, 8);
    return w.Bits();
}

TetraBits BuildDNwrkBroadcast(const TetraGenNwrkBroadcast& p) {
    TetraBitWriter w;
    w.Put(5, 3);  // protocol discriminator: MLE
    w.Put(2, 3);  // D-NWRK-BROADCAST
    w.Put(p.reselection, 16);
    w.Put(p.load, 2);
    const bool optional = p.time || !p.cells.empty();
    w.Put(optional ? 1 : 0, 1);
    // Nothing may follow a cleared flag, not even the closing 0 bit, so this PDU ends at 25 bits.
    if (!optional) return w.Bits();
    w.Put(p.time ? 1 : 0, 1);
    if (p.time) {
        w.Put(p.seconds, 24);
        w.Put(p.sign, 1);
        w.Put(p.offset, 6);
        w.Put(p.year, 6);
        w.Put(0x7FF, 11);  // reserved
    }
    w.Put(p.cells.empty() ? 0 : 1, 1);
    if (!p.cells.empty()) {
        // The count has three bits, so the list may hold at most seven neighbours.
        w.Put(static_cast<std::uint32_t>(p.cells.size()), 3);
        for (const TetraGenNeighbour& c : p.cells) {
            w.Put(c.cellId, 5);
            w.Put(c.reselection, 2);
            w.Put(c.synced, 1);
            w.Put(c.load, 2);
            w.Put(c.carrier, 12);
            const bool opt = c.frequency || c.mcc || c.mnc || c.la;
            w.Put(opt ? 1 : 0, 1);
            // The entry ends here at 23 bits, without presence bits, and the next neighbour
            // follows directly.
            if (!opt) continue;
            w.Put(c.frequency ? 1 : 0, 1);
            if (c.frequency) {
                w.Put(c.band, 4);
                w.Put(c.offset, 2);
                w.Put(c.duplex, 3);
                w.Put(c.reverse, 1);
            }
            w.Put(c.mcc ? 1 : 0, 1);
            if (c.mcc) w.Put(*c.mcc, 10);
            w.Put(c.mnc ? 1 : 0, 1);
            if (c.mnc) w.Put(*c.mnc, 14);
            w.Put(c.la ? 1 : 0, 1);
            if (c.la) w.Put(*c.la, 14);
            // Once the flag is set, all ten presence bits are required, or the next entry would be
            // read from the wrong position. An entry with only a location area has 47 bits.
            for (int i = 0; i < 6; ++i) w.Put(0, 1);  // the other six elements absent
        }
    }
    w.Put(0, 1);
    return w.Bits();
}

}  // namespace gen
