// A generated TETRA downlink in an I/Q WAVE file through the stream agent, the demodulation agent
// (pi/4-DQPSK demodulator) and the decode thread (burst synchronisation and lower MAC): the decoder
// reaches "Sync" and delivers the generated SYNC and SYSINFO contents.

#include <gtest/gtest.h>

#include <talloc.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "decoders/tetra/tetra_decoder.h"
#include "signal/chain/signal_chain.h"
#include "signal/sources/rtl_sdr_device.h"
#include "tests/gen/tetra_burst.h"
#include "tests/gen/tetra_modulator.h"
#include "tests/gen/tetra_pdu.h"
#include "tests/support/alsa_capture.h"
#include "tests/support/temp_cwd.h"

namespace {

constexpr double kTuned = 400.0;
constexpr double kChannelOffsetHz = -200000.0;

// Records what reaches the upper MAC; called on the decode thread.
class UpperMacLog : public ITetraUpperMac {
public:
    // Holds its own copy of the payload, so an entry stays valid after the primitive it came from
    // is freed.
    struct Prim {
        int lchan = 0;
        int crcOk = 0;
        std::vector<std::uint8_t> bits;
    };
    // The log takes over the primitive and must free it. talloc_free also releases whatever was
    // allocated under prim, so the bits are copied out first.
    void Primitive(tetra_tmvsap_prim* prim, tetra_mac_state*) override {
        Prim p;
        p.lchan = static_cast<int>(prim->lchan);
        p.crcOk = prim->crc_ok;
        p.bits.assign(prim->msg->data, prim->msg->data + prim->msg->len);
        std::lock_guard<std::mutex> g(m);
        prims.push_back(std::move(p));
        talloc_free(prim);
    }
    // Returns a copy and leaves the log as it is, so each call gives everything received since the
    // start.
    std::vector<Prim> Take() {
        std::lock_guard<std::mutex> g(m);
        return prims;
    }

private:
    std::mutex m;
    std::vector<Prim> prims;
};

}  // namespace

TEST(TetraPipeline, GeneratedDownlinkFromAFileReachesSyncAndDecodesSyncAndSysinfo) {
    ScopedTempCwd cwd;
    UseSilentAlsa(cwd.Path());
    gen::TetraCellConfig cell;
    cell.id = {262, 1, 1};
    cell.sysinfo.mainCarrier = 1234;
    cell.sysinfo.frequencyBand = 4;
    cell.sysinfo.locationArea = 0x2A5;
    const gen::TetraBits tx = gen::TetraBuildDownlink(cell, {1, 1, 1}, 72 * 2 + 8);
    gen::TetraModulatorConfig cfg;
    cfg.channelOffsetHz = kChannelOffsetHz;
    cfg.carrierOffsetHz = 300.0;
    cfg.clockErrorPpm = 10.0;
    cfg.noiseRms = gen::TetraNoiseRmsForEbN0(cfg.amplitude, 25.0, 1024000.0, 18000.0);
    const std::string wav = (cwd.Path() / "tetra.wav").string();
    ASSERT_TRUE(gen::TetraWriteIqWave(wav, gen::TetraModulate(tx, cfg), 1024000, 16));

    CHeadlessView view;
    CRtlSdrDevice rtl;
    CSignalChain chain(view, rtl);
    CTetraDecoder decoder;
    ASSERT_EQ(decoder.Init(), 1);
    UpperMacLog upper;
    decoder.SetUpperMac(&upper);
    DecoderSet decoders;
    decoders.tetra = &decoder;
    chain.SetDecoders(decoders);

    chain.SetFilePath(wav);
    chain.SetSource(SourceType::File);
    chain.Tune(kTuned);
    chain.SetSelectedChannel(kTuned + kChannelOffsetHz / 1e6);
    chain.SetMode(RadioMode::Tetra);
    chain.StartAgents();
    ASSERT_EQ(chain.OpenSource(SourceType::File), 1) << view.lastMessage;
    EXPECT_TRUE(chain.TetraHolder().IsSetUp());
    // The file plays in real time; two multiframes take about two seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    bool enough = false;
    const gen::TetraBits sysinfo = gen::BuildSysinfoPdu(cell.sysinfo);
    int syncs = 0, sysinfos = 0;
    while (!enough && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        syncs = sysinfos = 0;
        for (const auto& p : upper.Take()) {
            if (p.crcOk != 1) continue;
            if (p.lchan == static_cast<int>(kTetraLchanBsch) && gen::TetraField(p.bits, 31, 10) == 262u) ++syncs;
            if (p.bits == sysinfo) ++sysinfos;
        }
        enough = syncs >= 4 && sysinfos >= 10;
    }
    chain.StopDecoding();
    chain.Shutdown();
    EXPECT_STREQ(decoder.SyncText(), "Sync");
    EXPECT_EQ(decoder.MacState()->mcc, 262u);
    EXPECT_EQ(decoder.MacState()->mnc, 1u);
    EXPECT_EQ(decoder.MacState()->scrambling_code, 0x41800107u);
    EXPECT_GE(syncs, 4) << "SYNC PDUs with the generated network code";
    EXPECT_GE(sysinfos, 10) << "SYSINFO PDUs equal to the generated one";
}
