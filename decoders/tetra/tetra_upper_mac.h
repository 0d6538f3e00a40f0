#pragma once
// CTetraUpperMac: the MAC layer above the lower MAC. It takes every primitive the lower MAC makes,
// logs it, decodes the MAC PDUs of the downlink (ACCESS-ASSIGN on the broadcast block,
// MAC-RESOURCE, MAC-FRAG and MAC-END, the broadcast SYSINFO, the supplementary MAC-D-BLCK), keeps
// the downlink usage marker that the speech path follows and the cell's frequencies, and passes
// each TM-SDU through the LLC to call control and short data. Decode thread only.
//
// The field decoders below are pure functions of the bits, so that tests can drive them directly.

#include <cstdint>
#include <string>

#include "decoders/tetra/tetra_bit_reader.h"
#include "decoders/tetra/tetra_outputs.h"
#include "decoders/tetra/tetra_sinks.h"
#include "decoders/tetra/tetra_texts.h"
#include "decoders/tetra/tetra_types.h"

// ---- frequencies ------------------------------------------------------------------------------------
// Duplex spacing in kHz for the 3-bit code and the 4-bit band; -1 where the spacing is undefined.
int tetra_duplex_spacing_khz(unsigned code, unsigned band);
// (band * 4000 + carrier) * 25000 + offset(offset code) Hz.
std::uint32_t tetra_downlink_hz(unsigned band, unsigned carrier, unsigned offsetCode);
// The downlink moved by the spacing (up with reverse operation, down without); 0 when the spacing
// is undefined: an unknown uplink is shown as 0 Hz rather than as a frequency next to the downlink.
std::uint32_t tetra_uplink_hz(std::uint32_t downlinkHz, unsigned spacingCode, unsigned band, unsigned reverse);

// ---- ACCESS-ASSIGN ----------------------------------------------------------------------------------
struct TetraAccessAssign {
    bool access1 = false, access2 = false, dlUsage = false, ulUsage = false;
    unsigned access1Code = 0, access1Length = 0, access2Code = 0, access2Length = 0;
    unsigned dlUsageValue = 0, ulUsageValue = 0;
};
// frame: 1..18 (the block's TDMA frame).
TetraAccessAssign decode_access_assign(const TetraBitReader& bits, unsigned frame);

// ---- SYSINFO ----------------------------------------------------------------------------------------
tetra_sysinfo decode_sysinfo(const TetraBitReader& bits);

// ---- MAC-RESOURCE -----------------------------------------------------------------------------------
struct TetraAddress {
    unsigned type = 0;
    unsigned ssi = 0;
    unsigned eventLabel = 0;
    unsigned usageMarker = 0;
};
// The address type's name with its identities: "SSI(1234567)", "SSI + Usage Marker(1234567/U9)".
std::string tetra_address_text(const TetraAddress& address);

struct TetraChanAlloc {
    unsigned allocType = 0, timeslot = 0, ulDl = 0, clch = 0, cellChange = 0, carrier = 0;
    unsigned extended = 0, band = 0, offset = 0, duplex = 0, reverse = 0;
    unsigned monitoring = 0, frame18Monitoring = 0;
    int length = 0;  // bits of the element, the augmented part included
};
// The channel allocation element starting at bit `at`.
TetraChanAlloc decode_chan_alloc(const TetraBitReader& bits, int at);

// 1..58 as they are; 62 -> -1 (second half slot stolen), 63 -> -2 (start of fragmentation);
// 0 and 59..61 (reserved) -> -22.
int tetra_length_indication(unsigned raw);
inline constexpr int kTetraLiStartOfFragmentation = -2;

struct TetraMacResource {
    unsigned fillBits = 0, grantPosition = 0, encryption = 0, randomAccess = 0;
    unsigned rawLength = 0;
    int length = 0;  // the decoded length indication (octets of the whole PDU)
    TetraAddress address;
    bool powerControl = false;
    unsigned power = 0;
    bool slotGrant = false;
    unsigned slotCount = 0, grantDelay = 0;
    bool chanAllocPresent = false;
    TetraChanAlloc chanAlloc;
    int headerBits = 0;  // where the TM-SDU starts
};
// Slot-granting capacity code -> slots.
unsigned tetra_slot_grant_slots(unsigned code);
TetraMacResource decode_mac_resource(const TetraBitReader& bits);

// The TM-SDU bits of a PDU of lengthOctets octets whose header ends at headerBits, in a block of
// blockBits bits: to the PDU's end (never past the block), less its fill bits (a 1 and the 0s after
// it) when fillBits is set.
int tetra_tm_sdu_bits(const TetraBitReader& block, int headerBits, int lengthOctets, bool fillBits);

// ---- LLC --------------------------------------------------------------------------------------------
struct TetraLlcPdu {
    int code = 0;          // the name code of kTetraLlcPduNames (0: no TL-SDU)
    unsigned seq1 = 0, seq2 = 0;
    int tlStart = -1;      // -1: no TL-SDU
    int tlLength = 0;
};
TetraLlcPdu decode_llc_pdu(const TetraBitReader& tmSdu);

// What call control learns of the MAC PDU that carried a TL-SDU.
struct TetraSduContext {
    unsigned ssi = 0;
    unsigned usageMarker = 0;
    unsigned addressType = 0;
    unsigned encryption = 0;
};

// The cell as the latest SYSINFO gave it.
struct TetraCellData {
    unsigned band = 0;
    unsigned offset = 0;
    std::uint32_t downlinkHz = 0;
    std::uint32_t uplinkHz = 0;
    unsigned locationArea = 0;
};

class CTetraUpperMac : public ITetraUpperMac {
public:
    // The longest TM-SDU that fragments are joined into; a longer one is dropped.
    static constexpr int kMaxReassembledBits = 4096;

    CTetraUpperMac() = default;
    void SetSinks(const TetraUpperSinks& sinks) { sinks_ = sinks; }
    const TetraUpperSinks& Sinks() const { return sinks_; }

    // upper_mac_prim: decodes the primitive and frees it with its message buffer.
    void Primitive(tetra_tmvsap_prim* prim, tetra_mac_state* mac) override;

    const TetraCellData& Cell() const { return cell_; }

    // The layers above the MAC, reached through the LLC (public for tests).
    // tl_sdu: returns the TL-SDU length.
    int TlSdu(const TetraSduContext& ctx, const TetraBitReader& tlSdu);
    bool ParseDSdsData(const TetraSduContext& ctx, const TetraBitReader& tlSdu);

private:
    void UnitData(tetra_tmvsap_prim* prim, tetra_mac_state* mac);
    void AccessAssign(const TetraBitReader& bits, tetra_mac_state* mac, unsigned frame);
    void Sysinfo(const TetraBitReader& bits, tetra_mac_state* mac);
    void MacResource(const TetraBitReader& bits, tetra_mac_state* mac, unsigned tn);
    void FragEnd(const TetraBitReader& bits, tetra_mac_state* mac, unsigned tn);
    void Supplementary(const TetraBitReader& bits);
    // tm_sdu: the LLC PDU; a TL-SDU that begins a message goes to call control. Returns whether
    // one did; *tlSdu then holds it.
    bool TmSdu(const TetraSduContext& ctx, const TetraBitReader& tmSdu, TetraBitReader* tlSdu);
    // The discriminator line of a MAC-RESOURCE (and of a completed fragmented one).
    void ReportDiscriminator(const TetraSduContext& ctx, const TetraBitReader* tlSdu);
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Call control and MLE.
    void DSetup(const TetraSduContext& ctx, const TetraBitReader& b);
    void DConnect(const TetraSduContext& ctx, const TetraBitReader& b);
    void DTxGranted(const TetraSduContext& ctx, const TetraBitReader& b);
    void DRelease(const TetraSduContext& ctx, const TetraBitReader& b);
    void DNwrkBroadcast(const TetraBitReader& b);
    int NeighbourCell(const TetraBitReader& b, std::string* logText);

    TetraUpperSinks sinks_;
    TetraCellData cell_;

    // Fragments of a TM-SDU, per timeslot (1..4): begun by a MAC-RESOURCE with the start of
    // fragmentation, joined by MAC-FRAGs and completed by a MAC-END.
    struct Reassembly {
        bool active = false;
        TetraSduContext ctx;
        int size = 0;
        std::uint8_t bits[kMaxReassembledBits];
    };
    void FragmentAppend(Reassembly& r, const TetraBitReader& bits, int from, int count);
    Reassembly reassembly_[5]{};

    tetra_bit_text bitText_{};
};
