#include "tests/gen/tetra_burst.h"

#include <algorithm>

#include "tests/gen/tetra_upper.h"

namespace gen {

const char* const kTetraNormalTraining1 = "1101000011101001110100";
const char* const kTetraNormalTraining2 = "0111101001000011011110";
const char* const kTetraSyncTraining = "11000001100111001110100111000001100111";
const char* const kTetraExtendedTraining = "1011011100000110101101";

// Any character other than '1' becomes 0, and the text must be null-terminated.
TetraBits TetraBitsFromText(const char* text) {
    TetraBits bits;
    for (const char* c = text; *c; ++c) bits.push_back(*c == '1' ? 1 : 0);
    return bits;
}

namespace {

// Source bits past the end of the block read as 0, so a short block is zero-filled. The
// destination is not bounds-checked: at + count must stay within the burst.
void Place(TetraBits& burst, int at, const TetraBits& bits, std::size_t from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        burst[static_cast<std::size_t>(at) + i] = from + i < bits.size() ? bits[from + i] : 0;
}

// Both burst kinds open with q11..q22 and close with q1..q10 of the extended training sequence.
TetraBits FramedBurst() {
    TetraBits burst(kTetraBurstBits, 0);
    const TetraBits q = TetraBitsFromText(kTetraExtendedTraining);
    // Text indices 10..21 are q11..q22 and land on bits 0..11. Bits 12, 13, 498 and 499 are
    // written by neither training part nor any block, so they keep the initial zeros as phase
    // adjustment bits.
    Place(burst, 0, q, 10, 12);
    Place(burst, 500, q, 0, 10);
    return burst;
}

// A signalling block holding only a null PDU: MAC-RESOURCE, length 2 octets, address type 0.
TetraBits NullBlock(int bits) { return TetraFillBlock({}, bits); }

}  // namespace

// The parts join without gaps: 14 + 216 = 230, + 14 = 244, + 22 = 266, + 16 = 282, + 216 = 498.
// Changing one start or length means moving its neighbours.
TetraBits TetraNormalBurst(const TetraBits& block1, const TetraBits& broadcast30, const TetraBits& block2, bool split) {
    TetraBits burst = FramedBurst();
    Place(burst, kTetraBlock1Start, block1, 0, 216);
    Place(burst, kTetraBroadcast1Start, broadcast30, 0, 14);
    Place(burst, kTetraNormalTrainingStart, TetraBitsFromText(split ? kTetraNormalTraining2 : kTetraNormalTraining1), 0,
          22);
    Place(burst, kTetraBroadcast2Start, broadcast30, 14, 16);
    Place(burst, kTetraBlock2Start, block2, 0, 216);
    return burst;
}

TetraBits TetraFullSlotBurst(const TetraBits& block432, const TetraBits& broadcast30) {
    // The min keeps the iterators inside a short block. With 300 bits the halves are 216 and 84,
    // and Place pads the second with zeros.
    const TetraBits first(block432.begin(), block432.begin() + std::min<std::size_t>(216, block432.size()));
    const TetraBits second(block432.begin() + std::min<std::size_t>(216, block432.size()), block432.end());
    return TetraNormalBurst(first, broadcast30, second, false);
}

TetraBits TetraSyncBurst(const TetraBits& syncBlock120, const TetraBits& broadcast30, const TetraBits& block2) {
    TetraBits burst = FramedBurst();
    // Frequency correction field: 8 ones, 64 zeros, 8 ones.
    for (int i = 0; i < 80; ++i) burst[static_cast<std::size_t>(kTetraFrequencyCorrectionStart + i)] = (i < 8 || i >= 72) ? 1 : 0;
    // The field before this block ends at 14 + 80 = 94; then 94 + 120 = 214, + 38 = 252 and + 30 =
    // 282, where block 2 begins.
    Place(burst, kTetraSyncBlockStart, syncBlock120, 0, 120);
    Place(burst, kTetraSyncTrainingStart, TetraBitsFromText(kTetraSyncTraining), 0, 38);
    Place(burst, kTetraSyncBroadcastStart, broadcast30, 0, 30);
    Place(burst, kTetraBlock2Start, block2, 0, 216);
    return burst;
}

TetraSlotPlan TetraScheduleSlot(const TetraCellConfig& cell, const TetraTime& time) {
    TetraSlotPlan plan;
    plan.time = time;
    const std::uint64_t slotSeed =
        cell.seed * 1000003ull + (static_cast<std::uint64_t>(time.mn) * 18 + time.fn) * 4 + time.tn;
    const unsigned usage = time.fn == 18 ? 0 : (time.tn <= 4 ? cell.trafficUsage[time.tn] : 0u);
    // Frames 1 to 17: header 01, field 1 the downlink usage marker (2 common control, or the traffic
    // marker), field 2 an access field. Frame 18: header 00, both fields access fields.
    plan.aach = BuildAccessAssign({time.fn == 18 ? 0u : 1u, usage >= 4 ? usage : 2u, 0});
    if (time.fn == 18) {
        plan.kind = TetraSlotPlan::Kind::Sync;
        TetraSyncPdu sync;
        sync.cell = cell.id;
        sync.time = time;
        plan.sync = BuildSyncPdu(sync);
        plan.block1 = BuildSysinfoPdu(cell.sysinfo);
    } else if (time.tn == 1) {
        plan.kind = TetraSlotPlan::Kind::Split;
        plan.block1 = BuildSysinfoPdu(cell.sysinfo);
        plan.block2 = cell.nullFiller ? NullBlock(124) : TetraPatternBits(124, slotSeed);
    } else if (usage >= 4) {
        plan.kind = TetraSlotPlan::Kind::Traffic;
        plan.traffic = cell.trafficBits ? cell.trafficBits(time, usage) : TetraPatternBits(432, slotSeed);
    } else {
        plan.kind = TetraSlotPlan::Kind::FullSlot;
        plan.block1 = cell.nullFiller ? NullBlock(268) : TetraPatternBits(268, slotSeed);
        for (const auto& [at, block] : cell.signalling)
            if (at == time) plan.block1 = block;
    }
    return plan;
}

TetraBits TetraEncodeSlot(const TetraCellConfig& cell, const TetraSlotPlan& plan) {
    const TetraBits bb = TetraEncodeChannel(TetraChannel::Aach, plan.aach, cell.id);
    switch (plan.kind) {
        case TetraSlotPlan::Kind::Sync:
            return TetraSyncBurst(TetraEncodeChannel(TetraChannel::Bsch, plan.sync, cell.id), bb,
                                  TetraEncodeChannel(TetraChannel::HalfSlot, plan.block1, cell.id));
        case TetraSlotPlan::Kind::Split:
            return TetraNormalBurst(TetraEncodeChannel(TetraChannel::HalfSlot, plan.block1, cell.id), bb,
                                    TetraEncodeChannel(TetraChannel::HalfSlot, plan.block2, cell.id), true);
        case TetraSlotPlan::Kind::Traffic:
            // Traffic bits already have the 432-bit coded size, so they skip CRC, coding and
            // interleaving and are only scrambled.
            return TetraFullSlotBurst(TetraScramble(plan.traffic, cell.id), bb);
        case TetraSlotPlan::Kind::FullSlot:
            break;
    }
    return TetraFullSlotBurst(TetraEncodeChannel(TetraChannel::FullSlot, plan.block1, cell.id), bb);
}

TetraBits TetraBuildDownlink(const TetraCellConfig& cell, const TetraTime& start, int slots,
                             std::vector<TetraSlotPlan>* plans) {
    TetraBits stream;
    // Without the max, a negative slot count would convert to a huge unsigned size. With it, the
    // loop does not run and the stream is empty.
    stream.reserve(static_cast<std::size_t>(std::max(slots, 0)) * kTetraBurstBits);
    TetraTime t = start;
    for (int i = 0; i < slots; ++i) {
        const TetraSlotPlan plan = TetraScheduleSlot(cell, t);
        const TetraBits burst = TetraEncodeSlot(cell, plan);
        stream.insert(stream.end(), burst.begin(), burst.end());
        if (plans) plans->push_back(plan);
        t = t.Next();
    }
    return stream;
}

}  // namespace gen
