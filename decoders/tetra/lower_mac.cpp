// The lower MAC: one coded block of a burst -> its information bits, checked, and dispatched to the
// speech path and the upper MAC. Every buffer lives on the stack; the only allocations per block
// are the primitive and its message buffer.

#include <cstring>

#include <talloc.h>

#include "decoders/tetra/tetra_decoder.h"

namespace {

std::uint32_t Field(const std::uint8_t* bits, int first, int width) {
    std::uint32_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 1) | (bits[first + i] & 1u);
    return v;
}

// SYNC PDU fields (bit positions in the type-1 bits).
constexpr int kSyncColourCodeAt = 4, kSyncColourCodeBits = 6;
constexpr int kSyncTimeslotAt = 10, kSyncTimeslotBits = 2;
constexpr int kSyncFrameAt = 12, kSyncFrameBits = 5;
constexpr int kSyncMultiframeAt = 17, kSyncMultiframeBits = 6;
constexpr int kSyncMccAt = 31, kSyncMccBits = 10;
constexpr int kSyncMncAt = 41, kSyncMncBits = 14;

}  // namespace

void CTetraDecoder::decode_block(int type, const std::uint8_t* bits, tetra_mac_state* mac) {
    if (type < 0 || type >= kTetraBlockTypeCount || kTetraBlockTable[type].type5 == 0 || !bits || !mac) return;
    const TetraBlockInfo& info = kTetraBlockTable[type];

    // 1. The primitive; the block's time is the decoder's counters.
    tetra_tmvsap_prim* prim = alloc_tmvsap_prim();
    if (!prim) return;
    mac->time = {tn_, fn_, mn_, 0};

    // 2. Block 2 of a synchronisation burst in the frame-18 slot that carries the BNCH.
    if (type == kTetraBlockSyncNdb && mac->time.fn == 18 && mac->time.tn == 4 - ((mac->time.mn - 1) % 4)) {
        prim->lchan = kTetraLchanBnch;
        Log("BNCH FOLLOWS\n");
    }

    // 3. Descramble a copy.
    std::uint8_t type5[kTetraMaxType5];
    std::memcpy(type5, bits, static_cast<std::size_t>(info.type5));
    const std::uint32_t code = type == kTetraBlockSb1 ? kTetraSb1ScramblingCode : mac->scrambling_code;
    tetra_descramble(type5, info.type5, code);
    prim->scrambling_code = code;

    // 4. Deinterleave, depuncture, Viterbi. decoded[] holds the data bits (type-1 and CRC) and room
    //    for the flush steps.
    std::uint8_t decoded[kTetraMaxType2] = {};
    const std::uint8_t* type1 = type5;
    if (info.interleave != 0) {
        std::uint8_t type3[kTetraMaxType5];
        std::int8_t soft[4 * kTetraMaxType2];
        tetra_deinterleave(type5, type3, info.type5, info.interleave);
        tetra_depuncture_soft(type3, info.type5, soft, 4 * info.type2);
        CTetraViterbi& viterbi =
            type == kTetraBlockSb1 ? viterbiSb1_ : type == kTetraBlockFullSlot ? viterbiFull_ : viterbiHalf_;
        viterbi.Decode(soft, 4 * info.type2, decoded, info.type2);
        type1 = decoded;
    }

    // 5. CRC over the information bits and their 16 CRC bits.
    if (info.crc) {
        const std::uint16_t c = tetra_crc16_register(decoded, info.type1 + 16);
        Log("CRC COMP: 0x%04x ", c);
        if (c == kTetraCrcGoodResidue) {
            prim->crc_ok = 1;
            Log("OK\n");
        } else {
            Log("WRONG\n");
        }
    } else {
        prim->crc_ok = 1;  // the broadcast block is taken as it is
    }

    // 6. The type-1 bits into the message buffer.
    if (std::uint8_t* at = msgb_push(prim->msg, static_cast<std::uint32_t>(info.type1)))
        std::memcpy(at, type1, static_cast<std::size_t>(info.type1));

    // 7. By block type.
    switch (type) {
        case kTetraBlockBroadcast:
            prim->lchan = kTetraLchanAach;
            break;
        case kTetraBlockFullSlot:
            prim->lchan = kTetraLchanSchF;
            if (mac->dl_usage != 0 && speech_) speech_->TrafficBlock(type5, info.type5, mac->dl_usage);
            break;
        case kTetraBlockSb1:
            ParseSyncPdu(type1, prim->crc_ok == 1, mac);
            prim->lchan = kTetraLchanBsch;
            break;
        default:
            break;  // the BNCH tag of step 2, else unknown
    }

    // 8. Up to the upper MAC with the (possibly reloaded) time.
    prim->tdma_time = mac->time;
    Dispatch(prim, mac);
}

void CTetraDecoder::ParseSyncPdu(const std::uint8_t* type1, bool crcOk, tetra_mac_state* mac) {
    const std::uint32_t cc = Field(type1, kSyncColourCodeAt, kSyncColourCodeBits);
    const std::uint32_t tn = Field(type1, kSyncTimeslotAt, kSyncTimeslotBits);
    const std::uint32_t fn = Field(type1, kSyncFrameAt, kSyncFrameBits);
    const std::uint32_t mn = Field(type1, kSyncMultiframeAt, kSyncMultiframeBits);
    const std::uint32_t mcc = Field(type1, kSyncMccAt, kSyncMccBits);
    const std::uint32_t mnc = Field(type1, kSyncMncAt, kSyncMncBits);
    if (log_) {
        Log("TMB-SAP SYNC CC %s(0x%02x) ", bits_to_text(type1 + kSyncColourCodeAt, kSyncColourCodeBits), cc);
        Log("TN %s(%u) ", bits_to_text(type1 + kSyncTimeslotAt, kSyncTimeslotBits), tn);
        Log("FN %s(%2u) ", bits_to_text(type1 + kSyncFrameAt, kSyncFrameBits), fn);
        Log("MN %s(%2u) ", bits_to_text(type1 + kSyncMultiframeAt, kSyncMultiframeBits), mn);
        Log("MCC %s(%u) ", bits_to_text(type1 + kSyncMccAt, kSyncMccBits), mcc);
        Log("MNC %s(%u)\n", bits_to_text(type1 + kSyncMncAt, kSyncMncBits), mnc);
    }
    // A SYNC PDU that failed its CRC is logged but not applied: its identity and time would
    // install a wrong scrambling code and clock until the next good one.
    if (!crcOk) return;
    mac->colour_code = cc;
    mac->mcc = mcc;
    mac->mnc = mnc;
    // The PDU codes timeslot 1 as 00; the counters count timeslots from 1.
    mac->time.tn = tn + 1;
    mac->time.fn = fn;
    mac->time.mn = mn;
    mac->scrambling_code = tetra_scrambling_code(mcc, mnc, cc);
    tn_ = mac->time.tn;
    fn_ = mac->time.fn;
    mn_ = mac->time.mn;
}

void CTetraDecoder::Dispatch(tetra_tmvsap_prim* prim, tetra_mac_state* mac) {
    if (upperMac_)
        upperMac_->Primitive(prim, mac);
    else
        talloc_free(prim);
}
