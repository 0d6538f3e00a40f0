// The lower MAC, driven on its own over a MAC state of the test's: every block type through the
// generator's encoder and back, the CRC, the scrambler, the SYNC PDU, the BNCH tag, routing to the
// speech path and the upper MAC, failing blocks, its lifecycle, and the talloc blocks of a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <talloc.h>

#include "decoders/tetra/lower_mac.h"
#include "decoders/tetra/lower_mac_coding.h"
#include "decoders/tetra/tetra_decoder.h"
#include "decoders/tetra/tetra_texts.h"
#include "decoders/tetra/tetra_viterbi.h"
#include "tests/gen/tetra_burst.h"
#include "tests/gen/tetra_coding.h"
#include "tests/gen/tetra_pdu.h"
#include "tests/tetra/tetra_recorders.h"
#include "tests/tetra/tetra_stream_fixture.h"

namespace {

using gen::TetraBits;
using namespace tetra_test;

// Country code 262, network code 1, colour code 1: the identity that most of the tests below
// scramble with.
const gen::TetraCellId kCell{262, 1, 1};
// The scrambling code of kCell: 262 shifted left by 22, network code 1 by 8 and colour code 1 by
// 2, with the two lowest bits set. That is 0x41800000 + 0x100 + 0x4 + 0x3.
constexpr std::uint32_t kCellCode = 0x41800107;

struct Rig {
    Rig() {
        EXPECT_EQ(lower.Setup(&mac), 1);
        lower.SetUpperMac(&upper);
        lower.SetSpeechPath(&speech);
        lower.SetLog(&log);
    }
    // Decodes a SYNC PDU for the cell at the given time, so that later blocks use its code and time.
    void Sync(const gen::TetraTime& t, const gen::TetraCellId& cell = kCell) {
        gen::TetraSyncPdu pdu;
        pdu.cell = cell;
        pdu.time = t;
        const TetraBits coded = gen::TetraEncodeChannel(gen::TetraChannel::Bsch, gen::BuildSyncPdu(pdu), cell);
        lower.Process(kTetraBlockSb1, coded.data());
    }
    tetra_mac_state mac{};
    CTetraLowerMac lower;
    RecordingUpperMac upper;
    RecordingSpeechPath speech;
    RecordingLog log;
};

// Checks the decoder's trellis tables against a literal table and against the generator's encoder,
// so that the decoder and the generator cannot agree on the same wrong code unnoticed.
TEST(TetraLowerMacCoding, TrellisEqualsThePublishedTableAndTheGeneratorsEncoder) {
    // (input 0, input 1) output words for states 0..15, G1 in the highest bit.
    const int kPublished[16][2] = {{0, 15}, {11, 4}, {6, 9},  {13, 2}, {5, 10}, {14, 1}, {3, 12}, {8, 7},
                                   {15, 0}, {4, 11}, {9, 6},  {2, 13}, {10, 5}, {1, 14}, {12, 3}, {7, 8}};
    for (int s = 0; s < 16; ++s)
        for (int b = 0; b < 2; ++b) {
            EXPECT_EQ(kTetraConvNextOutput[s][b], kPublished[s][b]) << s << "," << b;
            // The state is the last four input bits with the newest lowest: state 5 with input 1
            // goes to (10 | 1) & 15 = 11.
            EXPECT_EQ(kTetraConvNextState[s][b], ((s << 1) | b) & 15);
            // Load the state (oldest input first), then the input; the last four outputs are the word.
            const TetraBits in{static_cast<std::uint8_t>((s >> 3) & 1), static_cast<std::uint8_t>((s >> 2) & 1),
                               static_cast<std::uint8_t>((s >> 1) & 1), static_cast<std::uint8_t>(s & 1),
                               static_cast<std::uint8_t>(b)};
            const TetraBits out = gen::TetraMotherEncode(in);
            // Five input bits give 20 output bits, four for each, so the word for the last input
            // starts at bit 16. For state 5 the inputs are 0, 1, 0, 1 and then b.
            EXPECT_EQ(gen::TetraField(out, 16, 4), static_cast<unsigned>(kPublished[s][b])) << s << "," << b;
        }
}

// Running the CRC register over the data and its appended CRC leaves a fixed residue, so the
// decoder can check a block without separating the two.
TEST(TetraLowerMacCoding, CrcRegisterLeavesTheGenibusResidueOnGoodBlocksOnly) {
    for (std::size_t k : {14u, 60u, 124u, 268u}) {
        TetraBits bits = gen::TetraPatternBits(k, k);
        gen::TetraBitWriter w;
        w.Append(bits);
        w.Put(gen::TetraCrc16(bits), 16);
        TetraBits block = w.Bits();
        EXPECT_EQ(tetra_crc16_register(block.data(), static_cast<int>(block.size())), kTetraCrcGoodResidue) << k;
        // Flips the first bit, one in the middle and the last CRC bit. For k = 60 the block has 76
        // bits and the flips are at 0, 30 and 75.
        for (std::size_t flip : {std::size_t{0}, k / 2, k + 15}) {
            TetraBits bad = block;
            bad[flip] ^= 1u;
            EXPECT_NE(tetra_crc16_register(bad.data(), static_cast<int>(bad.size())), kTetraCrcGoodResidue) << k << " " << flip;
        }
    }
}

TEST(TetraLowerMacCoding, DescramblerRegisterFollowsThePolynomialRecursion) {
    const gen::TetraCellId ids[] = {{0, 0, 0}, {262, 1, 1}, {1023, 16383, 63}, {0, 0, 1}, {901, 12345, 42}};
    for (const auto& id : ids) {
        const TetraBits seq = gen::TetraScramblingSequence(id, 432);
        // Descrambling is an exclusive or with the sequence, so a buffer of zeros comes out as the
        // sequence itself and can be compared directly.
        TetraBits bits(432, 0);
        tetra_descramble(bits.data(), 432, tetra_scrambling_code(id.mcc, id.mnc, id.colourCode));
        EXPECT_EQ(bits, seq) << id.mcc << "/" << id.mnc << "/" << id.colourCode;
    }
    // These two pin the code's layout to known values, since the loop above would not show which
    // number stands for a cell.
    EXPECT_EQ(tetra_scrambling_code(262, 1, 1), kCellCode);
    EXPECT_EQ(tetra_scrambling_code(0, 0, 0), kTetraSb1ScramblingCode);
}

TEST(TetraLowerMacCoding, DeinterleaverUndoesTheInterleaver) {
    // Each pair is a block size in bits and its interleaving parameter. Both sides must use the
    // same pair, or the bits do not return to their places.
    for (auto [k, a] : {std::pair{120, 11}, std::pair{216, 101}, std::pair{432, 103}}) {
        const TetraBits in = gen::TetraPatternBits(static_cast<std::size_t>(k), 5);
        const TetraBits inter = gen::TetraInterleave(in, static_cast<unsigned>(a));
        TetraBits out(in.size());
        tetra_deinterleave(inter.data(), out.data(), k, a);
        EXPECT_EQ(out, in) << k;
    }
}

TEST(TetraLowerMacCoding, ViterbiReadsExactlyTheDepuncturedBufferFromTheHeap) {
    // Under AddressSanitizer a read past the 4 * 288 values would be reported.
    const TetraBits info = gen::TetraPatternBits(268, 2);
    const TetraBits mother = gen::TetraMotherEncode(gen::TetraAddCrcAndTail(info));
    ASSERT_EQ(mother.size(), 1152u);
    auto soft = std::make_unique<std::int8_t[]>(1152);
    for (std::size_t i = 0; i < 1152; ++i) soft[i] = mother[i] ? -127 : 127;
    CTetraViterbi v;
    ASSERT_EQ(v.Setup(288), 1);
    std::uint8_t out[288] = {};
    ASSERT_EQ(v.Process(soft.get(), 1152, out, 288), 1);
    EXPECT_TRUE(std::equal(info.begin(), info.end(), out));
    EXPECT_EQ(v.Process(soft.get(), 1151, out, 288), 0) << "a short buffer is refused";
    EXPECT_EQ(v.Process(soft.get(), 1152, out, 100), 0) << "a short output is refused";
}

TEST(TetraLowerMacCoding, ViterbiSetupRefusesLengthsItCannotDecodeAndThenHoldsNothing) {
    struct Row {
        int type2Bits;
        int ready;
    };
    const Row rows[] = {{-1, 0}, {0, 0}, {4, 0}, {289, 0}, {5, 1}, {80, 1}, {144, 1}, {288, 1}};
    for (const Row& r : rows) {
        CTetraViterbi v;
        ASSERT_EQ(v.Setup(288), 1);
        EXPECT_EQ(v.Setup(r.type2Bits), r.ready) << r.type2Bits;
        // All-zero code words (+127 everywhere) of the length the decoder now expects, or of the one
        // it held before a refused set-up.
        const int n = r.ready ? r.type2Bits : 288;
        std::vector<std::int8_t> soft(static_cast<std::size_t>(4 * n), 127);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(n), 9);
        EXPECT_EQ(v.Process(soft.data(), 4 * n, out.data(), n), r.ready) << r.type2Bits;
        EXPECT_EQ(v.DataBits(), r.ready ? n - 4 : 0) << r.type2Bits;
        const auto is = [](std::uint8_t v) { return [v](std::uint8_t b) { return b == v; }; };
        if (r.ready) {
            EXPECT_TRUE(std::all_of(out.begin(), out.begin() + n - 4, is(0))) << r.type2Bits;
        } else {
            EXPECT_TRUE(std::all_of(out.begin(), out.end(), is(9))) << "out untouched";
        }
        v.Release();
        EXPECT_EQ(v.Process(soft.data(), 4 * n, out.data(), n), 0) << "released " << r.type2Bits;
    }
}

TEST(TetraLowerMac, DecodesOnlyBetweenSetupAndRelease) {
    const TetraBits sb1 =
        gen::TetraEncodeChannel(gen::TetraChannel::Bsch, gen::BuildSyncPdu({0, kCell, {2, 5, 7}}), kCell);
    tetra_mac_state mac{};
    CTetraLowerMac lower;
    RecordingUpperMac upper;
    RecordingLog log;
    lower.SetUpperMac(&upper);
    lower.SetLog(&log);
    lower.Process(kTetraBlockSb1, sb1.data());
    EXPECT_TRUE(upper.prims.empty()) << "never set up";
    EXPECT_EQ(lower.Setup(nullptr), 0) << "no MAC state";
    lower.Process(kTetraBlockSb1, sb1.data());
    EXPECT_TRUE(upper.prims.empty()) << "set up without a MAC state";
    EXPECT_EQ(log.Text(), "");

    ASSERT_EQ(lower.Setup(&mac), 1);
    lower.Process(kTetraBlockSb1, sb1.data());
    ASSERT_EQ(upper.prims.size(), 1u);
    EXPECT_EQ(upper.prims[0].crcOk, 1);
    EXPECT_EQ(mac.scrambling_code, kCellCode);

    // Released, it lets go of the MAC state: a SYNC PDU of another cell changes nothing.
    lower.Release();
    const TetraBits other =
        gen::TetraEncodeChannel(gen::TetraChannel::Bsch, gen::BuildSyncPdu({0, {901, 77, 5}, {1, 2, 3}}), {});
    lower.Process(kTetraBlockSb1, other.data());
    EXPECT_EQ(upper.prims.size(), 1u);
    EXPECT_EQ(mac.scrambling_code, kCellCode);
    EXPECT_EQ(lower.Time().mn, 7u) << "the counters outlive a release";

    // Unknown block types are dropped.
    ASSERT_EQ(lower.Setup(&mac), 1);
    for (int type : {-1, 4, kTetraBlockTypeCount}) lower.Process(type, sb1.data());
    EXPECT_EQ(upper.prims.size(), 1u);
    lower.Process(kTetraBlockSb1, other.data());
    ASSERT_EQ(upper.prims.size(), 2u);
    EXPECT_EQ(mac.mcc, 901u) << "set up again";
}

// One block type under test: the type passed to the decoder, the generator channel that encodes
// for it, and the logical channel tag expected on the primitive.
struct RoundTrip {
    const char* name;
    int type;
    gen::TetraChannel channel;
    std::uint32_t lchan;
};

TEST(TetraLowerMac, EveryBlockTypeRoundTripsThroughTheGeneratorsEncoder) {
    const RoundTrip rows[] = {{"SB1", kTetraBlockSb1, gen::TetraChannel::Bsch, kTetraLchanBsch},
                              {"sync NDB", kTetraBlockSyncNdb, gen::TetraChannel::HalfSlot, kTetraLchanUnknown},
                              {"half-slot NDB", kTetraBlockHalfNdb, gen::TetraChannel::HalfSlot, kTetraLchanUnknown},
                              {"broadcast", kTetraBlockBroadcast, gen::TetraChannel::Aach, kTetraLchanAach},
                              {"SCH/F", kTetraBlockFullSlot, gen::TetraChannel::FullSlot, kTetraLchanSchF}};
    for (const RoundTrip& r : rows) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            Rig rig;
            rig.Sync({2, 5, 7});
            const auto shape = gen::TetraShapeOf(r.channel);
            TetraBits info = gen::TetraPatternBits(static_cast<std::size_t>(shape.type1), seed);
            // A SYNC PDU payload would reload the time; keep the test's own SYNC in force.
            if (r.type == kTetraBlockSb1) info = gen::BuildSyncPdu({0, kCell, {2, 5, 7}});
            const TetraBits coded = gen::TetraEncodeChannel(r.channel, info, kCell);
            rig.lower.Process(r.type, coded.data());
            ASSERT_EQ(rig.upper.prims.size(), 2u);
            const RecordedPrim& p = rig.upper.prims[1];
            EXPECT_EQ(p.sap, kTetraSapTmv);
            EXPECT_EQ(p.type, kTetraPrimUnitdataIndication);
            EXPECT_EQ(p.crcOk, 1) << r.name << " seed " << seed;
            EXPECT_EQ(p.bits, info) << r.name << " seed " << seed;
            EXPECT_EQ(p.lchan, r.lchan) << r.name;
            EXPECT_EQ(p.scramblingCode, r.type == kTetraBlockSb1 ? kTetraSb1ScramblingCode : kCellCode) << r.name;
            EXPECT_EQ(p.time.tn, 2u);
            EXPECT_EQ(p.time.fn, 5u);
            EXPECT_EQ(p.time.mn, 7u);
            if (r.type == kTetraBlockSb1) break;
        }
    }
}

TEST(TetraLowerMac, ViterbiCorrectsScatteredChannelErrors) {
    for (const RoundTrip& r : {RoundTrip{"half", kTetraBlockHalfNdb, gen::TetraChannel::HalfSlot, 0},
                               RoundTrip{"full", kTetraBlockFullSlot, gen::TetraChannel::FullSlot, 1}}) {
        Rig rig;
        rig.Sync({2, 5, 7});
        const auto shape = gen::TetraShapeOf(r.channel);
        const TetraBits info = gen::TetraPatternBits(static_cast<std::size_t>(shape.type1), 77);
        TetraBits coded = gen::TetraEncodeChannel(r.channel, info, kCell);
        for (std::size_t i = 17; i < coded.size(); i += 71) coded[i] ^= 1u;  // 3 or 6 errors
        rig.lower.Process(r.type, coded.data());
        ASSERT_EQ(rig.upper.prims.size(), 2u);
        EXPECT_EQ(rig.upper.prims[1].crcOk, 1) << r.name;
        EXPECT_EQ(rig.upper.prims[1].bits, info) << r.name;
    }
}

TEST(TetraLowerMac, CorruptedBlockFailsItsCrcAndStillReachesTheUpperMac) {
    const RoundTrip rows[] = {{"SB1", kTetraBlockSb1, gen::TetraChannel::Bsch, kTetraLchanBsch},
                              {"half-slot", kTetraBlockHalfNdb, gen::TetraChannel::HalfSlot, kTetraLchanUnknown},
                              {"SCH/F", kTetraBlockFullSlot, gen::TetraChannel::FullSlot, kTetraLchanSchF}};
    for (const RoundTrip& r : rows) {
        Rig rig;
        rig.Sync({2, 5, 7});
        const std::size_t logBefore = rig.log.Text().size();
        TetraBits coded = gen::TetraEncodeChannel(r.channel, gen::TetraPatternBits(300, 3), kCell);
        for (std::size_t i = 0; i < coded.size(); i += 2) coded[i] ^= 1u;
        rig.lower.Process(r.type, coded.data());
        ASSERT_EQ(rig.upper.prims.size(), 2u) << r.name;
        EXPECT_EQ(rig.upper.prims[1].crcOk, 0) << r.name;
        EXPECT_EQ(rig.upper.prims[1].lchan, r.lchan) << r.name;
        const std::string logged = rig.log.Text().substr(logBefore);
        EXPECT_EQ(logged.rfind("CRC COMP: 0x", 0), 0u) << logged;
        EXPECT_NE(logged.find("WRONG\n"), std::string::npos) << logged;
    }
}

TEST(TetraLowerMac, SyncPduSetsIdentityScramblingCodeAndCounters) {
    Rig rig;
    rig.Sync({3, 7, 33});
    const tetra_mac_state* mac = &rig.mac;
    EXPECT_EQ(mac->mcc, 262u);
    EXPECT_EQ(mac->mnc, 1u);
    EXPECT_EQ(mac->colour_code, 1u);
    EXPECT_EQ(mac->scrambling_code, kCellCode);
    EXPECT_EQ(rig.lower.Time().tn, 3u) << "timeslot coded 10 is timeslot 3";
    EXPECT_EQ(rig.lower.Time().fn, 7u);
    EXPECT_EQ(rig.lower.Time().mn, 33u);
    const std::string& log = rig.log.Text();
    const std::string line =
        "TMB-SAP SYNC CC 000001(0x01) TN 10(2) FN 00111( 7) MN 100001(33) MCC 0100000110(262) MNC 00000000000001(1)\n";
    EXPECT_NE(log.find("CRC COMP: 0x1d0f OK\n" + line), std::string::npos) << log;
}

TEST(TetraLowerMac, AllZeroSyncInformationGivesScramblingCode3) {
    Rig rig;
    rig.Sync({2, 5, 7}, {262, 1, 1});
    const TetraBits coded = gen::TetraEncodeChannel(gen::TetraChannel::Bsch, TetraBits(60, 0), {});
    rig.lower.Process(kTetraBlockSb1, coded.data());
    ASSERT_EQ(rig.upper.prims.back().crcOk, 1);
    EXPECT_EQ(rig.mac.colour_code, 0u);
    EXPECT_EQ(rig.mac.mcc, 0u);
    EXPECT_EQ(rig.mac.mnc, 0u);
    EXPECT_EQ(rig.mac.scrambling_code, 3u);
}

TEST(TetraLowerMac, SyncPduThatFailsItsCrcChangesNothing) {
    Rig rig;
    rig.Sync({3, 7, 33});
    gen::TetraSyncPdu other;
    other.cell = {901, 77, 5};
    other.time = {1, 2, 3};
    TetraBits coded = gen::TetraEncodeChannel(gen::TetraChannel::Bsch, gen::BuildSyncPdu(other), {});
    for (std::size_t i = 0; i < coded.size(); i += 3) coded[i] ^= 1u;
    rig.lower.Process(kTetraBlockSb1, coded.data());
    ASSERT_EQ(rig.upper.prims.back().crcOk, 0);
    EXPECT_EQ(rig.mac.scrambling_code, kCellCode);
    EXPECT_EQ(rig.mac.mcc, 262u);
    EXPECT_EQ(rig.lower.Time().tn, 3u);
    EXPECT_EQ(rig.lower.Time().mn, 33u);
}

TEST(TetraLowerMac, BlocksBeforeTheFirstSyncPduAreNotDescrambledAndFail) {
    Rig rig;
    const TetraBits coded = gen::TetraEncodeChannel(gen::TetraChannel::HalfSlot, gen::TetraPatternBits(124, 8), kCell);
    rig.lower.Process(kTetraBlockHalfNdb, coded.data());
    ASSERT_EQ(rig.upper.prims.size(), 1u);
    EXPECT_EQ(rig.upper.prims[0].scramblingCode, 0u);
    EXPECT_EQ(rig.upper.prims[0].crcOk, 0);
}

TEST(TetraLowerMac, SecondBlockOfASyncBurstIsTheBnchInItsFrame18Timeslot) {
    struct Row {
        gen::TetraTime t;
        std::uint32_t lchan;
    };
    const Row rows[] = {{{4, 18, 1}, kTetraLchanBnch}, {{1, 18, 1}, kTetraLchanUnknown}, {{3, 18, 2}, kTetraLchanBnch},
                        {{4, 18, 2}, kTetraLchanUnknown}, {{1, 18, 4}, kTetraLchanBnch}, {{4, 17, 1}, kTetraLchanUnknown},
                        {{2, 18, 59}, kTetraLchanBnch}};
    for (const Row& r : rows) {
        Rig rig;
        rig.Sync(r.t);
        const TetraBits coded = gen::TetraEncodeChannel(gen::TetraChannel::HalfSlot, gen::TetraPatternBits(124, 1), kCell);
        rig.lower.Process(kTetraBlockSyncNdb, coded.data());
        EXPECT_EQ(rig.upper.prims.back().lchan, r.lchan) << r.t.tn << "/" << r.t.fn << "/" << r.t.mn;
        EXPECT_EQ(rig.log.Text().find("BNCH FOLLOWS\n") != std::string::npos, r.lchan == kTetraLchanBnch);
        // A half-slot block of a split burst is never tagged.
        rig.lower.Process(kTetraBlockHalfNdb, coded.data());
        EXPECT_EQ(rig.upper.prims.back().lchan, kTetraLchanUnknown);
    }
}

TEST(TetraLowerMac, FullSlotBlocksGoToTheSpeechPathWhileTheUsageMarkerIsSet) {
    Rig rig;
    rig.Sync({2, 5, 7});
    const TetraBits speech = gen::TetraPatternBits(432, 12);
    const TetraBits air = gen::TetraScramble(speech, kCell);
    rig.mac.dl_usage = 0;
    rig.lower.Process(kTetraBlockFullSlot, air.data());
    EXPECT_TRUE(rig.speech.blocks.empty());
    rig.mac.dl_usage = 9;
    rig.lower.Process(kTetraBlockFullSlot, air.data());
    ASSERT_EQ(rig.speech.blocks.size(), 1u);
    EXPECT_EQ(rig.speech.blocks[0].bits, speech) << "descrambled, still interleaved";
    EXPECT_EQ(rig.speech.blocks[0].usage, 9);
    EXPECT_EQ(rig.upper.prims.size(), 3u) << "the traffic block reaches the upper MAC too";
}

TEST(TetraLowerMac, TrafficSlotsOfAGeneratedStreamReachTheSpeechPathInOrder) {
    gen::TetraCellConfig cell;
    cell.trafficUsage[3] = 6;
    std::vector<gen::TetraSlotPlan> plans;
    // Four slots of frame 18 to lock on, then three frames of four slots. One slot of each frame
    // carries traffic, so three blocks are expected.
    TetraBits bits = gen::TetraBuildDownlink(cell, {1, 18, 1}, 4 + 4 * 3, &plans);
    // The decoder takes 64 bits at a time and 16 bursts of 510 bits leave 32 over, so padding is
    // needed to push the last burst through.
    bits.resize(bits.size() + 128, 0);
    CTetraDecoder dec;
    dec.Init();
    RecordingUpperMac upper(true);  // sets the usage marker from each AACH, as the upper MAC does
    RecordingSpeechPath speech;
    dec.SetUpperMac(&upper);
    dec.SetSpeechPath(&speech);
    Feed(dec, bits, 4096);
    std::vector<TetraBits> want;
    for (const auto& p : plans)
        if (p.kind == gen::TetraSlotPlan::Kind::Traffic) want.push_back(p.traffic);
    ASSERT_EQ(want.size(), 3u);
    // Equal counts need the marker from a slot's own AACH to be in force before its full-slot
    // block is routed.
    ASSERT_EQ(speech.blocks.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(speech.blocks[i].bits, want[i]) << i;
        EXPECT_EQ(speech.blocks[i].usage, 6);
    }
}

TEST(TetraLowerMac, PrimitivesAreNamedTallocBlocksWithTheMessageAsChild) {
    Rig rig;
    rig.Sync({1, 1, 1});
    ASSERT_EQ(rig.upper.prims.size(), 1u);
    EXPECT_EQ(rig.upper.prims[0].primName, "struct tetra_tmvsap_prim");
    EXPECT_EQ(rig.upper.prims[0].msgName, "tmvsap_prim");
    EXPECT_TRUE(rig.upper.prims[0].msgIsChild);
    CTetraDecoder dec;
    ASSERT_EQ(dec.Init(), 1);
    EXPECT_STREQ(talloc_get_name(dec.RxState()), "struct tetra_rx_state");
    EXPECT_STREQ(talloc_get_name(dec.MacState()), "struct tetra_mac_state");
    EXPECT_EQ(dec.RxState()->mac_state, dec.MacState());
}

TEST(TetraLowerMac, NoTallocBlockOutlivesARun) {
    // Without null tracking, talloc keeps no list of blocks that have no parent, and the totals
    // for nullptr below could not count them.
    talloc_enable_null_tracking();
    const std::size_t before = talloc_total_blocks(nullptr);
    gen::TetraCellConfig cell;
    cell.trafficUsage[2] = 5;
    TetraBits bits = gen::TetraBuildDownlink(cell, {1, 18, 1}, 80);
    bits.resize(bits.size() + 128, 0);
    // The second pass has no upper MAC, so the primitives of the run must not pile up when there
    // is no one to receive them.
    for (bool withUpperMac : {true, false}) {
        auto dec = std::make_unique<CTetraDecoder>();
        dec->Init();
        EXPECT_EQ(talloc_total_blocks(nullptr), before + 2) << "the two states";
        RecordingUpperMac upper(true);
        if (withUpperMac) dec->SetUpperMac(&upper);
        Feed(*dec, bits, 4096);
        if (withUpperMac) {
            // Guards against an empty success: a run that decoded almost nothing would leave no
            // blocks behind either.
            EXPECT_GT(upper.prims.size(), 150u);
        }
        EXPECT_EQ(talloc_total_blocks(nullptr), before + 2) << "after the run, upper MAC " << withUpperMac;
        // Destroys the decoder while the recorder it points to is still alive, and must release
        // the receive and MAC states made by Init.
        dec.reset();
        EXPECT_EQ(talloc_total_blocks(nullptr), before) << "after the decoder, upper MAC " << withUpperMac;
    }
    // Tracking is a setting of the whole process, so it is switched off again for the tests that
    // follow.
    talloc_disable_null_tracking();
}

// msgb_push returns the start of the newly added bytes, or null when they do not fit.
TEST(TetraLowerMac, MessageBufferRefusesMoreThanItsTailRoom) {
    tetra_tmvsap_prim* prim = alloc_tmvsap_prim();
    ASSERT_NE(prim, nullptr);
    std::uint8_t* first = msgb_push(prim->msg, 268);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(prim->msg->len, 268u);
    EXPECT_EQ(msgb_push(prim->msg, kTetraMsgDataBytes - 268 + 1), nullptr);
    // The exact remainder still fits after the refused push, which shows that the refusal left the
    // length and the tail room as they were.
    EXPECT_EQ(msgb_push(prim->msg, kTetraMsgDataBytes - 268), first + 268);
    EXPECT_EQ(prim->msg->tailroom, 0u);
    talloc_free(prim);
}

TEST(TetraLowerMac, TimeAndBitTexts) {
    char text[32];
    tdma_time_text({3, 7, 33, 0}, text, sizeof(text));
    EXPECT_STREQ(text, "33/07/3/000");
    auto buffer = std::make_unique<tetra_bit_text>();
    const std::uint8_t bits[] = {0, 1, 255, 7, 1};
    EXPECT_STREQ(bits_to_text(buffer.get(), bits, 5), "01?E1");
    std::vector<std::uint8_t> many(5000, 1);
    EXPECT_EQ(std::string(bits_to_text(buffer.get(), many.data(), 5000)).size(), 4095u);
}

}  // namespace
