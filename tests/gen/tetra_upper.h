#pragma once
// TETRA downlink PDUs above the physical layer, written from ETSI EN 300 392-2 (MAC clause 21,
// LLC clause 22, CMCE clause 14, MLE clause 18, SDS-TL clause 29) and ETSI TS 100 392-18-1 (LIP):
// MAC-RESOURCE with its addresses and elements, MAC-FRAG and MAC-END, the LLC basic link, the
// call-control PDUs, D-SDS-DATA with text and location payloads, and D-NWRK-BROADCAST. Bits are
// one per byte, MSB first.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/gen/tetra_pdu.h"

namespace gen {

// ---- MAC -------------------------------------------------------------------------------------------
struct TetraGenChanAlloc {
    unsigned allocType = 0, timeslot = 0, ulDl = 3, clch = 0, cellChange = 0, carrier = 0;
    bool extended = false;
    unsigned band = 0, offset = 0, duplex = 0, reverse = 0;
    unsigned monitoring = 1, frame18Monitoring = 0;
};
TetraBits BuildChanAlloc(const TetraGenChanAlloc& c);

struct TetraGenMacResource {
    unsigned encryption = 0;
    unsigned addressType = 1;  // 1 SSI, 2 event label, 3 USSI, 4 SMI, 5 SSI+event, 6 SSI+usage, 7 SMI+event
    unsigned ssi = 0, eventLabel = 0, usageMarker = 0;
    std::optional<unsigned> power;       // 4 bits
    std::optional<unsigned> slotGrant;   // 8 bits: capacity code, delay
    std::optional<TetraGenChanAlloc> chanAlloc;
    // The length indication as sent: 0 computes the PDU's octets (fill bits added to the octet
    // boundary); 63 marks the start of fragmentation (the TM-SDU runs to the end of the block).
    unsigned lengthIndication = 0;
};
// The PDU alone, with fill bits to its last octet (or, fragmenting, nothing after the TM-SDU).
TetraBits BuildMacResource(const TetraGenMacResource& r, const TetraBits& tmSdu);
// MAC-FRAG: the TM-SDU bits to the end of the block (fill bits when they do not fill it).
TetraBits BuildMacFrag(const TetraBits& tmSduPart, int blockBits);
// MAC-END with its length indication and fill bits, no slot grant or channel allocation.
TetraBits BuildMacEnd(const TetraBits& tmSduLast);
// A PDU placed in a signalling block of blockBits (268 for SCH/F): a null PDU after it when it fits,
// zeros to the end.
TetraBits TetraFillBlock(const TetraBits& pdu, int blockBits);

// ---- LLC -------------------------------------------------------------------------------------------
TetraBits LlcBlUdata(const TetraBits& tlSdu);
TetraBits LlcBlData(unsigned ns, const TetraBits& tlSdu);
TetraBits LlcBlAdata(unsigned nr, unsigned ns, const TetraBits& tlSdu);

// ---- CMCE (protocol discriminator 2) ---------------------------------------------------------------
struct TetraGenParty {
    unsigned type = 1;  // 0 short number, 1 SSI, 2 SSI + extension
    unsigned ssi = 0, ext = 0;
};
struct TetraGenDSetup {
    unsigned callId = 0, timeout = 0, hook = 0, duplex = 0, basicService = 0, txGrant = 0, txPerm = 0, priority = 0;
    std::optional<unsigned> notification;
    std::optional<unsigned> tempAddress;
    std::optional<TetraGenParty> calling;
};
TetraBits BuildDSetup(const TetraGenDSetup& p);
struct TetraGenDConnect {
    unsigned callId = 0, timeout = 0, hook = 0, duplex = 0, txGrant = 0, txPerm = 0, ownership = 0;
    std::optional<unsigned> priority, basicService, tempAddress, notification;
};
TetraBits BuildDConnect(const TetraGenDConnect& p);
struct TetraGenDTxGranted {
    unsigned callId = 0, txGrant = 0, txPerm = 0, encryptionControl = 0;
    std::optional<unsigned> notification;
    std::optional<TetraGenParty> transmitting;
};
TetraBits BuildDTxGranted(const TetraGenDTxGranted& p);
struct TetraGenDRelease {
    unsigned callId = 0, cause = 0;
    std::optional<unsigned> notification;
};
TetraBits BuildDRelease(const TetraGenDRelease& p);

// D-SDS-DATA: the calling party and user-defined data 4 (an 11-bit length and the protocol
// identifier with its payload), or user data 1..3 (16, 32, 64 bits) with shortType 0..2.
TetraBits BuildDSdsData(const TetraGenParty& calling, unsigned protocolId, const TetraBits& payload);
TetraBits BuildDSdsShort(const TetraGenParty& calling, unsigned shortType, std::uint64_t value);

// SDS payloads.
// Text messaging: timestamp flag 0, the coding scheme, the text (scheme 0: 7-bit packed, LSB first).
TetraBits SdsText(unsigned codingScheme, const std::string& text);
// SDS-TL SDS-TRANSFER without storage, around a payload.
TetraBits SdsTlTransfer(unsigned messageRef, const TetraBits& payload);
// The 7-bit packing (3GPP TS 23.038): septets LSB first into octets.
std::vector<std::uint8_t> PackSeptets(const std::string& text);
// LIP short location report: longitude/latitude fields as sent (25 and 24 bits, two's complement).
TetraBits LipShortReport(unsigned longitude, unsigned latitude, unsigned positionError, unsigned velocity,
                         unsigned direction);

// ---- MLE (protocol discriminator 5) ----------------------------------------------------------------
struct TetraGenNeighbour {
    unsigned cellId = 0, reselection = 0, synced = 0, load = 0, carrier = 0;
    bool frequency = false;
    unsigned band = 0, offset = 0, duplex = 0, reverse = 0;
    std::optional<unsigned> mcc, mnc, la;
};
struct TetraGenNwrkBroadcast {
    unsigned reselection = 0, load = 0;
    bool time = false;
    unsigned seconds = 0, sign = 0, offset = 0, year = 0;
    std::vector<TetraGenNeighbour> cells;  // none: no neighbour element
};
TetraBits BuildDNwrkBroadcast(const TetraGenNwrkBroadcast& p);

}  // namespace gen
