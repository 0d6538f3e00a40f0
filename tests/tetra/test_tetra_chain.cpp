// A generated TETRA downlink through the modulator, the pi/4-DQPSK demodulator and the decoder:
// the decoder locks ("Sync") and delivers the generated SYNC and SYSINFO contents.

#include <gtest/gtest.h>

#include "decoders/tetra/tetra_decoder.h"
#include "tests/gen/tetra_burst.h"
#include "tests/gen/tetra_modulator.h"
#include "tests/tetra/pi4_run.h"
#include "tests/tetra/tetra_recorders.h"

namespace {

using namespace tetra_test;

TEST(TetraChain, GeneratedDownlinkDecodesSyncAndSysinfoThroughTheDemodulator) {
    gen::TetraCellConfig cell;
    cell.id = {262, 1, 1};
    cell.sysinfo.mainCarrier = 1234;
    cell.sysinfo.frequencyBand = 4;
    cell.sysinfo.locationArea = 0x2A5;
    std::vector<gen::TetraSlotPlan> plans;
    // Two multiframes and a little; 24 more slots flush the demodulator's and the ring's pipeline.
    constexpr int kCounted = 72 * 2 + 8;
    const gen::TetraBits tx = gen::TetraBuildDownlink(cell, {1, 1, 1}, kCounted + 24, &plans);
    gen::TetraModulatorConfig cfg;
    cfg.channelOffsetHz = -200000.0;
    cfg.carrierOffsetHz = 400.0;
    cfg.clockErrorPpm = 20.0;
    cfg.noiseRms = gen::TetraNoiseRmsForEbN0(cfg.amplitude, 20.0, 1024000.0, 18000.0);
    gen::TetraModulator mod(tx, cfg);
    Pi4Rig rig(1024000.0, -200000.0);
    ASSERT_EQ(rig.ready, 1);
    rig.Run(mod);

    CTetraDecoder dec;
    dec.Init();
    RecordingUpperMac upper;
    dec.SetUpperMac(&upper);
    dec.BurstSyncIn(rig.bits.data(), static_cast<int>(rig.bits.size()));
    EXPECT_STREQ(dec.SyncText(), "Sync");
    EXPECT_EQ(dec.MacState()->mcc, 262u);
    EXPECT_EQ(dec.MacState()->mnc, 1u);
    EXPECT_EQ(dec.MacState()->scrambling_code, 0x41800107u);

    const gen::TetraBits sysinfo = gen::BuildSysinfoPdu(cell.sysinfo);
    int syncs = 0, sysinfos = 0, bnch = 0, bad = 0;
    for (const RecordedPrim& p : upper.prims) {
        if (p.crcOk != 1) ++bad;
        if (p.lchan == kTetraLchanBsch && p.crcOk == 1) {
            ++syncs;
            EXPECT_EQ(gen::TetraField(p.bits, 31, 10), 262u);
            EXPECT_EQ(gen::TetraField(p.bits, 12, 5), 18u) << "SYNC bursts are in frame 18";
        }
        if (p.crcOk == 1 && p.bits == sysinfo) ++sysinfos;
        if (p.lchan == kTetraLchanBnch) {
            ++bnch;
            EXPECT_EQ(p.bits, sysinfo);
        }
    }
    // Every SYSINFO after the first synchronisation burst (which the decoder locks on) arrives: in
    // the split bursts of timeslot 1 and in every synchronisation burst of frame 18.
    int expectedSysinfo = 0;
    bool locked = false;
    for (int i = 0; i < kCounted; ++i) {
        const auto& p = plans[static_cast<std::size_t>(i)];
        if (locked && (p.kind == gen::TetraSlotPlan::Kind::Sync || p.kind == gen::TetraSlotPlan::Kind::Split)) ++expectedSysinfo;
        locked = locked || p.kind == gen::TetraSlotPlan::Kind::Sync;
    }
    EXPECT_GE(syncs, 7) << "two frames 18 of four synchronisation bursts, less the one that locks";
    EXPECT_GE(sysinfos, expectedSysinfo);
    EXPECT_GE(bnch, 2);
    EXPECT_EQ(bad, 0);
}

}  // namespace
