// Every buffer of a block lives on the stack; the only allocations per block are the primitive and
// its message buffer.

#include "decoders/tetra/lower_mac.h"

#include <cstring>

#include <talloc.h>

#include "decoders/tetra/lower_mac_coding.h"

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

constexpr int kCrcBits = 16;

}  // namespace

int CTetraLowerMac::Setup(tetra_mac_state* mac) {
    Release();
    if (!mac) return 0;
    if (viterbiSb1_.Setup(kTetraBlockTable[kTetraBlockSb1].type2) != 1 ||
        viterbiHalf_.Setup(kTetraBlockTable[kTetraBlockHalfNdb].type2) != 1 ||
        viterbiFull_.Setup(kTetraBlockTable[kTetraBlockFullSlot].type2) != 1) {
        Release();
        return 0;
    }
    mac_ = mac;
    return 1;
}

void CTetraLowerMac::Release() {
    viterbiSb1_.Release();
    viterbiHalf_.Release();
    viterbiFull_.Release();
    mac_ = nullptr;
}

void CTetraLowerMac::AdvanceTime() {
    time_.tn += 1;
    if (time_.tn > kTetraTimeslotsPerFrame) {
        time_.fn += time_.tn / kTetraTimeslotsPerFrame;
        time_.tn %= kTetraTimeslotsPerFrame;
    }
    if (time_.fn > kTetraFramesPerMultiframe) {
        time_.mn += time_.fn / kTetraFramesPerMultiframe;
        time_.fn %= kTetraFramesPerMultiframe;
    }
    if (time_.mn > kTetraMultiframesPerHyperframe) time_.mn %= kTetraMultiframesPerHyperframe;
}

CTetraViterbi& CTetraLowerMac::ViterbiFor(int type) {
    if (type == kTetraBlockSb1) return viterbiSb1_;
    return type == kTetraBlockFullSlot ? viterbiFull_ : viterbiHalf_;
}

void CTetraLowerMac::Process(int type, const std::uint8_t* bits) {
    if (!mac_ || type < 0 || type >= kTetraBlockTypeCount || kTetraBlockTable[type].type5 == 0 || !bits) return;
    const TetraBlockInfo& info = kTetraBlockTable[type];
    tetra_mac_state* mac = mac_;

    // 1. The primitive; the block's time is the counters.
    tetra_tmvsap_prim* prim = alloc_tmvsap_prim();
    if (!prim) return;
    mac->time = time_;

    // 2. Block 2 of a synchronisation burst in the control-frame slot that carries the BNCH: timeslot
    //    4, 3, 2, 1 in multiframes 1, 2, 3, 4, and so on.
    if (type == kTetraBlockSyncNdb && mac->time.fn == kTetraFramesPerMultiframe &&
        mac->time.tn == kTetraTimeslotsPerFrame - ((mac->time.mn - 1) % kTetraTimeslotsPerFrame)) {
        prim->lchan = kTetraLchanBnch;
        tetra_log_write(log_, "BNCH FOLLOWS\n");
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
        std::int8_t soft[kTetraConvOutputs * kTetraMaxType2];
        const int softCount = kTetraConvOutputs * info.type2;
        tetra_deinterleave(type5, type3, info.type5, info.interleave);
        tetra_depuncture_soft(type3, info.type5, soft, softCount);
        ViterbiFor(type).Process(soft, softCount, decoded, info.type2);
        type1 = decoded;
    }

    // 5. CRC over the information bits and their 16 CRC bits.
    if (info.crc) {
        const std::uint16_t c = tetra_crc16_register(decoded, info.type1 + kCrcBits);
        tetra_log_write(log_, "CRC COMP: 0x%04x ", c);
        if (c == kTetraCrcGoodResidue) {
            prim->crc_ok = 1;
            tetra_log_write(log_, "OK\n");
        } else {
            tetra_log_write(log_, "WRONG\n");
        }
    } else {
        prim->crc_ok = 1;  // the broadcast block is taken as it is
    }

    // 6. The type-1 bits into the message buffer.
    if (std::uint8_t* at = msgb_push(prim->msg, static_cast<std::uint32_t>(info.type1)))
        std::memcpy(at, type1, static_cast<std::size_t>(info.type1));

    // 7. By block type.
    switch (type) {
        case kTetraBlockBroadcast: prim->lchan = kTetraLchanAach; break;
        case kTetraBlockFullSlot:
            prim->lchan = kTetraLchanSchF;
            if (mac->dl_usage != 0 && speech_) speech_->TrafficBlock(type5, info.type5, mac->dl_usage);
            break;
        case kTetraBlockSb1:
            ParseSyncPdu(type1, prim->crc_ok == 1);
            prim->lchan = kTetraLchanBsch;
            break;
        default: break;  // the BNCH tag of step 2, else unknown
    }

    // 8. Up to the upper MAC with the (possibly reloaded) time.
    prim->tdma_time = mac->time;
    Dispatch(prim);
}

void CTetraLowerMac::ParseSyncPdu(const std::uint8_t* type1, bool crcOk) {
    const std::uint32_t cc = Field(type1, kSyncColourCodeAt, kSyncColourCodeBits);
    const std::uint32_t tn = Field(type1, kSyncTimeslotAt, kSyncTimeslotBits);
    const std::uint32_t fn = Field(type1, kSyncFrameAt, kSyncFrameBits);
    const std::uint32_t mn = Field(type1, kSyncMultiframeAt, kSyncMultiframeBits);
    const std::uint32_t mcc = Field(type1, kSyncMccAt, kSyncMccBits);
    const std::uint32_t mnc = Field(type1, kSyncMncAt, kSyncMncBits);
    if (log_) {
        tetra_log_write(log_, "TMB-SAP SYNC CC %s(0x%02x) ",
                        bits_to_text(&bitText_, type1 + kSyncColourCodeAt, kSyncColourCodeBits), cc);
        tetra_log_write(log_, "TN %s(%u) ", bits_to_text(&bitText_, type1 + kSyncTimeslotAt, kSyncTimeslotBits), tn);
        tetra_log_write(log_, "FN %s(%2u) ", bits_to_text(&bitText_, type1 + kSyncFrameAt, kSyncFrameBits), fn);
        tetra_log_write(log_, "MN %s(%2u) ", bits_to_text(&bitText_, type1 + kSyncMultiframeAt, kSyncMultiframeBits),
                        mn);
        tetra_log_write(log_, "MCC %s(%u) ", bits_to_text(&bitText_, type1 + kSyncMccAt, kSyncMccBits), mcc);
        tetra_log_write(log_, "MNC %s(%u)\n", bits_to_text(&bitText_, type1 + kSyncMncAt, kSyncMncBits), mnc);
    }
    // A SYNC PDU that failed its CRC is logged but not applied: its identity and time would
    // install a wrong scrambling code and clock until the next good one.
    if (!crcOk) return;
    mac_->colour_code = cc;
    mac_->mcc = mcc;
    mac_->mnc = mnc;
    // The PDU codes timeslot 1 as 00; the counters count timeslots from 1.
    mac_->time.tn = tn + 1;
    mac_->time.fn = fn;
    mac_->time.mn = mn;
    mac_->scrambling_code = tetra_scrambling_code(mcc, mnc, cc);
    time_ = {mac_->time.tn, mac_->time.fn, mac_->time.mn, 0};
}

void CTetraLowerMac::Dispatch(tetra_tmvsap_prim* prim) {
    if (upperMac_)
        upperMac_->Primitive(prim, mac_);
    else
        talloc_free(prim);
}
