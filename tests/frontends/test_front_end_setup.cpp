// Set-up, release and hostile input for every front end.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "signal/frontends/acars_front_end.h"
#include "signal/frontends/ais_front_end.h"
#include "signal/frontends/am_front_end.h"
#include "signal/frontends/fm_front_end.h"
#include "signal/frontends/fsk_front_end.h"
#include "signal/frontends/mpt_front_end.h"
#include "signal/frontends/pocsag_front_end.h"
#include "tests/frontends/front_end_harness.h"

using namespace fe_test;

namespace {
// ModeSetup gets a usable rate and a zero offset, so a bad value can't spoil the other parameters.
// The raw rate and offset are written in afterwards, which leaves it to the front end's Setup to
// judge them.
DemodParams Params(RadioMode mode, double fs, double offsetHz = 0.0) {
    DemodSetup s = ModeSetup(mode, 0.0, fs > 0 ? fs : 1024000.0);
    s.params.sampleRate = fs;
    s.params.offsetHz = offsetHz;
    return s.params;
}

// Each call uses a fresh front end, so no result depends on an earlier case. IsSetUp must agree
// with the return value, and Release must work after a failed Setup and twice in a row.
template <typename FrontEnd>
int SetupAt(RadioMode mode, double fs, double offsetHz = 0.0) {
    FrontEnd fe;
    const int r = fe.Setup(Params(mode, fs, offsetHz));
    EXPECT_EQ(fe.IsSetUp(), r == 1);
    fe.Release();
    fe.Release();
    EXPECT_FALSE(fe.IsSetUp());
    return r;
}

template <typename FrontEnd>
int Run(RadioMode mode, double fs, double offsetHz) {
    return SetupAt<FrontEnd>(mode, fs, offsetHz);
}

// NFM and WFM share a class and differ in the mode alone. A name that isn't listed falls through
// to MPT, so a new mode needs its own line here.
int SetupByName(const std::string& name, double fs, double offsetHz = 0.0) {
    if (name == "AM") return Run<CAmFrontEnd>(RadioMode::Am, fs, offsetHz);
    if (name == "NFM") return Run<CFmFrontEnd>(RadioMode::Nfm, fs, offsetHz);
    if (name == "WFM") return Run<CFmFrontEnd>(RadioMode::Wfm, fs, offsetHz);
    if (name == "ACARS") return Run<CAcarsFrontEnd>(RadioMode::Acars, fs, offsetHz);
    if (name == "AIS") return Run<CAisFrontEnd>(RadioMode::Ais, fs, offsetHz);
    if (name == "FSK") return Run<CFskFrontEnd>(RadioMode::Dmr, fs, offsetHz);
    if (name == "POCSAG") return Run<CPocsagFrontEnd>(RadioMode::Pocsag, fs, offsetHz);
    return Run<CMptFrontEnd>(RadioMode::Mpt1327, fs, offsetHz);
}
}  // namespace

TEST(FrontEndSetup, SucceedsAtTheWorkingRatesAndFailsWhereOneCallWouldOverflowItsBuffers) {
    struct Case {
        const char* name;
        double fs;
        int want;
    };
    // A lower input rate makes more output per call: for POCSAG, which discriminates at 48 kHz,
    // 16384 samples at 48 kHz stay 16384, but at 44.1 kHz they would become about 17833, and Setup
    // has to refuse.
    const std::vector<Case> cases = {
        {"AM", 1024000.0, 1},    {"AM", 48000.0, 1},      {"AM", 4000.0, 0},
        {"NFM", 1024000.0, 1},   {"NFM", 48010.0, 1},     {"NFM", 48000.0, 0},
        {"WFM", 1024000.0, 1},   {"WFM", 250000.0, 1},    {"WFM", 192000.0, 0},
        {"ACARS", 1024000.0, 1}, {"ACARS", 48000.0, 1},   {"ACARS", 7000.0, 0},
        {"AIS", 1024000.0, 1},   {"AIS", 96000.0, 1},     {"AIS", 20000.0, 0},
        {"FSK", 1024000.0, 1},   {"FSK", 48000.0, 1},     {"FSK", 20000.0, 0},
        {"POCSAG", 1024000.0, 1}, {"POCSAG", 48000.0, 1}, {"POCSAG", 44100.0, 0},
        {"MPT", 1024000.0, 1},   {"MPT", 12000.0, 1},     {"MPT", 8000.0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SetupByName(c.name, c.fs), c.want) << c.name << " at " << c.fs;
}

TEST(FrontEndSetup, FailsWithoutARateOrForAChannelOutsideTheBand) {
    for (const char* name : {"AM", "NFM", "WFM", "ACARS", "AIS", "FSK", "POCSAG", "MPT"}) {
        EXPECT_EQ(SetupByName(name, 0.0), 0) << name;
        EXPECT_EQ(SetupByName(name, -1024000.0), 0) << name;
    }
    // The channel filters refuse an offset beyond half the rate (a sound card with a radio
    // frequency as the offset).
    for (const char* name : {"ACARS", "AIS", "FSK", "POCSAG"}) {
        EXPECT_EQ(SetupByName(name, 48000.0, 2.4e10), 0) << name;
        // Exactly half the rate is refused too, so the limit itself is outside the band.
        EXPECT_EQ(SetupByName(name, 1024000.0, 512000.0), 0) << name;
    }
}

TEST(FrontEndSetup, NotSetUpIgnoresProcessAndSetupCanFollowARelease) {
    CAisFrontEnd fe;
    Rings rings;
    Connect(fe, rings);
    std::vector<double> block(32768, 0.25);
    // The same 40 calls make about 7 blocks further down (768 samples a call, 4096 a block), so a
    // count of 0 here isn't just a lack of input.
    for (int k = 0; k < 40; ++k) fe.Process(block.data(), 16384);
    EXPECT_EQ(rings.Decoder()->Count(), 0);
    EXPECT_EQ(fe.Setup(Params(RadioMode::Ais, 20000.0)), 0);
    for (int k = 0; k < 40; ++k) fe.Process(block.data(), 16384);
    EXPECT_EQ(rings.Decoder()->Count(), 0);
    // The refused Setup above needs no Release before the next try, and the rings connected at the
    // start still serve.
    ASSERT_EQ(fe.Setup(Params(RadioMode::Ais, 1024000.0)), 1);
    for (int k = 0; k < 40; ++k) fe.Process(block.data(), 16384);
    EXPECT_GT(rings.Decoder()->Count(), 0);
    ASSERT_EQ(fe.Setup(Params(RadioMode::Ais, 1024000.0)), 1);  // set up again over a set-up one
}

namespace {
std::vector<std::vector<double>> HostileBlocks() {
    std::vector<std::vector<double>> blocks;
    blocks.emplace_back(32768, 0.0);
    blocks.emplace_back(32768, 1.0);
    std::vector<double> extreme(32768);
    // 7919 leaves 2 when divided by 3, so the sign is negative at every third k. FLT_MAX still
    // fits a float, so narrowing keeps it finite, but squaring or doubling it in float would
    // overflow.
    for (int k = 0; k < 32768; ++k) extreme[k] = (k * 7919 % 3 == 0 ? -1.0 : 1.0) * FLT_MAX;
    blocks.push_back(extreme);
    std::vector<double> alternating(32768);
    for (int k = 0; k < 32768; ++k) alternating[k] = (k % 2 ? -1.0 : 1.0) * FLT_MAX;
    blocks.push_back(alternating);
    // Not zero, but the square underflows to zero in float.
    std::vector<double> tiny(32768, FLT_MIN);
    blocks.push_back(tiny);
    return blocks;
}

// One front end takes all the blocks in turn, so its carried-over state meets the jump from one
// extreme to the next.
template <typename FrontEnd>
void ExpectFiniteOnHostileInput(RadioMode mode, int decoderDoubles, int audioFloats, int count = 16384) {
    const DemodSetup s = ModeSetup(mode, 50000.0, 1024000.0);
    FrontEnd fe;
    Rings rings;
    Connect(fe, rings);
    Tune(fe, s);
    ASSERT_EQ(fe.Setup(s.params), 1);
    Collected c;
    for (const auto& block : HostileBlocks()) {
        // Five blocks of 30 calls make 150. ACARS, at 256 samples a call, completes its first
        // ring-3 block after about 128, so a much smaller number would leave it nothing to check.
        for (int call = 0; call < 30; ++call) {
            fe.Process(block.data(), count);
            // Emptying the rings on each call keeps them from filling up and dropping blocks.
            rings.Drain(c, decoderDoubles, audioFloats);
        }
    }
    EXPECT_TRUE(AllFinite(c.decoder));
    EXPECT_TRUE(AllFinite(ToDoubles(c.audio)));
    // Without any output the two checks above would prove nothing.
    EXPECT_GT(c.decoder.size() + c.audio.size(), 0u);
}
}  // namespace

TEST(FrontEndInput, ZeroConstantAndExtremeBlocksNeverGiveNaN) {
    // AM and FM are judged by their audio and FSK by its decoder blocks, with 0 as the size of the
    // other kind.
    ExpectFiniteOnHostileInput<CAmFrontEnd>(RadioMode::Am, 0, CAmFrontEnd::kBlockSize);
    ExpectFiniteOnHostileInput<CFmFrontEnd>(RadioMode::Nfm, 0, CFmFrontEnd::kBlockSize);
    ExpectFiniteOnHostileInput<CFmFrontEnd>(RadioMode::Wfm, 0, CFmFrontEnd::kBlockSize);
    ExpectFiniteOnHostileInput<CAcarsFrontEnd>(RadioMode::Acars, CAcarsFrontEnd::kBlockSize, CAcarsFrontEnd::kAudioSlot);
    ExpectFiniteOnHostileInput<CAisFrontEnd>(RadioMode::Ais, CAisFrontEnd::kBlockSize, CAisFrontEnd::kBlockSize);
    ExpectFiniteOnHostileInput<CFskFrontEnd>(RadioMode::Dmr, CFskFrontEnd::kBlockSize, 0);
    ExpectFiniteOnHostileInput<CPocsagFrontEnd>(RadioMode::Pocsag, CPocsagFrontEnd::kBlockSize, CPocsagFrontEnd::kBlockSize);
    ExpectFiniteOnHostileInput<CMptFrontEnd>(RadioMode::Mpt1327, CMptFrontEnd::kBlockSize, CMptFrontEnd::kBlockSize);
}

TEST(FrontEndInput, PocsagTakesShortAndOutOfRangeCounts) {
    const DemodSetup s = ModeSetup(RadioMode::Pocsag, 0.0, 1024000.0);
    CPocsagFrontEnd fe;
    Rings rings;
    Connect(fe, rings);
    ASSERT_EQ(fe.Setup(s.params), 1);
    const gen::IqBuffer x = gen::Carrier(1024000.0, 16384, 2000.0, 0.5);
    const std::vector<double> block = gen::SplitBlock(x, 0);
    Collected c;
    // 0, 1 and 100 samples, a negative count and one beyond the block (limited to 16384).
    for (int call = 0; call < 200; ++call) {
        for (int count : {0, 1, 100, -5, 1 << 20}) fe.Process(block.data(), count);
        rings.Drain(c, CPocsagFrontEnd::kBlockSize, CPocsagFrontEnd::kBlockSize);
    }
    EXPECT_FALSE(c.decoder.empty());
    EXPECT_TRUE(AllFinite(c.decoder));
}
