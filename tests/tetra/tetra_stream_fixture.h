#pragma once
// Generated downlink streams and what the decoder must hand the upper MAC for them.

#include <cstdint>
#include <vector>

#include "decoders/tetra/lower_mac_coding.h"
#include "decoders/tetra/tetra_decoder.h"
#include "tests/gen/tetra_burst.h"
#include "tests/tetra/tetra_recorders.h"

namespace tetra_test {

inline void Feed(CTetraDecoder& dec, const std::vector<std::uint8_t>& bits, std::size_t cut) {
    for (std::size_t i = 0; i < bits.size(); i += cut) {
        const std::size_t n = std::min(cut, bits.size() - i);
        dec.BurstSyncIn(bits.data() + i, static_cast<int>(n));
    }
}

inline bool IsBnchSlot(const gen::TetraTime& t) { return t.fn == 18 && t.tn == 4 - ((t.mn - 1) % 4); }

// The primitives a decoder must deliver for one planned slot, in order. Traffic blocks carry
// uncoded bits, so their CRC and content are not predicted (crcOk -1, bits empty).
inline std::vector<RecordedPrim> ExpectedPrims(const gen::TetraCellConfig& cell, const gen::TetraSlotPlan& plan) {
    // The cell's scrambling code as the air interface defines it: the 30-bit extended colour code
    // (MCC 10 bits, MNC 14 bits, colour code 6 bits) behind two bits set to 1.
    const std::uint32_t extendedColourCode = (static_cast<std::uint32_t>(cell.id.mcc & 0x3FFu) << 20) |
                                             (static_cast<std::uint32_t>(cell.id.mnc & 0x3FFFu) << 6) |
                                             static_cast<std::uint32_t>(cell.id.colourCode & 0x3Fu);
    const std::uint32_t code = (extendedColourCode << 2) | 3u;
    const tetra_tdma_time t{plan.time.tn, plan.time.fn, plan.time.mn, 0};
    auto prim = [&](std::uint32_t lchan, int crc, std::uint32_t scr, const gen::TetraBits& bits) {
        RecordedPrim r;
        r.lchan = lchan;
        r.crcOk = crc;
        r.scramblingCode = scr;
        r.time = t;
        r.bits = bits;
        return r;
    };
    std::vector<RecordedPrim> out;
    using K = gen::TetraSlotPlan::Kind;
    if (plan.kind == K::Sync) {
        out.push_back(prim(kTetraLchanBsch, 1, kTetraSb1ScramblingCode, plan.sync));
        out.push_back(prim(kTetraLchanAach, 1, code, plan.aach));
        out.push_back(prim(IsBnchSlot(plan.time) ? kTetraLchanBnch : kTetraLchanUnknown, 1, code, plan.block1));
        return out;
    }
    out.push_back(prim(kTetraLchanAach, 1, code, plan.aach));
    if (plan.kind == K::Split) {
        out.push_back(prim(kTetraLchanUnknown, 1, code, plan.block1));
        out.push_back(prim(kTetraLchanUnknown, 1, code, plan.block2));
    } else if (plan.kind == K::FullSlot) {
        out.push_back(prim(kTetraLchanSchF, 1, code, plan.block1));
    } else {
        out.push_back(prim(kTetraLchanSchF, -1, code, {}));
    }
    return out;
}

inline std::vector<RecordedPrim> ExpectedPrims(const gen::TetraCellConfig& cell,
                                               const std::vector<gen::TetraSlotPlan>& plans, std::size_t firstSlot) {
    std::vector<RecordedPrim> out;
    for (std::size_t i = firstSlot; i < plans.size(); ++i) {
        auto p = ExpectedPrims(cell, plans[i]);
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Compares what reached the upper MAC with what was expected, field by field.
inline ::testing::AssertionResult SamePrims(const std::vector<RecordedPrim>& got, const std::vector<RecordedPrim>& want) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "got " << got.size() << " primitives, want " << want.size();
    for (std::size_t i = 0; i < got.size(); ++i) {
        const RecordedPrim& g = got[i];
        const RecordedPrim& w = want[i];
        auto fail = [&]() {
            return ::testing::AssertionFailure() << "primitive " << i << " (time " << w.time.mn << "/" << w.time.fn << "/"
                                                 << w.time.tn << ", lchan " << w.lchan << "): ";
        };
        if (g.lchan != w.lchan) return fail() << "lchan " << g.lchan;
        if (g.time.tn != w.time.tn || g.time.fn != w.time.fn || g.time.mn != w.time.mn)
            return fail() << "time " << g.time.mn << "/" << g.time.fn << "/" << g.time.tn;
        if (g.scramblingCode != w.scramblingCode) return fail() << "scrambling code " << std::hex << g.scramblingCode;
        if (w.crcOk >= 0 && g.crcOk != w.crcOk) return fail() << "crc " << g.crcOk;
        if (!w.bits.empty() && g.bits != w.bits) return fail() << "bits differ";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace tetra_test
