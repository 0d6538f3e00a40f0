// Set-up, release, short calls and hostile input for every front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "signal/core/mode_table.h"
#include "signal/frontends/front_end_parts.h"
#include "tests/frontends/front_end_harness.h"

using namespace fe_test;

namespace {
// One mode per front end (both FM set-ups).
constexpr RadioMode kFrontEndModes[] = {RadioMode::Am,  RadioMode::Nfm, RadioMode::Wfm,    RadioMode::Acars,
                                        RadioMode::Ais, RadioMode::Dmr, RadioMode::Pocsag, RadioMode::Mpt1327};

// ModeSetup gets a usable rate and a zero offset, so a bad value can't spoil the other parameters.
// The raw rate and offset are written in afterwards, which leaves it to the front end's Setup to
// judge them.
DemodParams Params(RadioMode mode, double fs, double offsetHz = 0.0) {
    DemodSetup s = ModeSetup(mode, 0.0, fs > 0 ? fs : 1024000.0);
    s.params.sampleRate = fs;
    s.params.offsetHz = offsetHz;
    return s.params;
}

// The set-up's result; the front end says it is set up exactly when that is 1, and not after a
// release (twice).
int SetupAt(RadioMode mode, double fs, double offsetHz = 0.0) {
    const std::unique_ptr<CFrontEnd> fe = MakeFrontEnd(mode);
    const int r = fe->Setup(Params(mode, fs, offsetHz));
    EXPECT_EQ(fe->IsSetUp(), r == 1);
    fe->Release();
    fe->Release();
    EXPECT_FALSE(fe->IsSetUp());
    return r;
}

// Ring-3 doubles and ring-4 floats per block of the mode's front end.
int DecoderDoubles(RadioMode mode) {
    const ModeInfo& info = GetModeInfo(mode);
    return info.decoderRing == DecoderRing::Demod ? info.decoderValues : 0;
}
// (The FSK family's ring-4 blocks are its decoders' voice frames: its front end makes no audio.)
int AudioFloats(RadioMode mode) {
    const ModeInfo& info = GetModeInfo(mode);
    return info.frontEnd == FrontEndKind::Fsk ? 0 : info.audioValues;
}
}  // namespace

TEST(FrontEndSetup, SucceedsAtTheWorkingRatesAndFailsWhereOneCallWouldOverflowItsBuffers) {
    struct Case {
        RadioMode mode;
        double fs;
        int want;
    };
    const std::vector<Case> cases = {
        {RadioMode::Am, 1024000.0, 1},      {RadioMode::Am, 48000.0, 1},      {RadioMode::Am, 4000.0, 0},
        {RadioMode::Nfm, 1024000.0, 1},     {RadioMode::Nfm, 48010.0, 1},     {RadioMode::Nfm, 48000.0, 0},
        {RadioMode::Wfm, 1024000.0, 1},     {RadioMode::Wfm, 250000.0, 1},    {RadioMode::Wfm, 192000.0, 0},
        {RadioMode::Acars, 1024000.0, 1},   {RadioMode::Acars, 48000.0, 1},   {RadioMode::Acars, 7000.0, 0},
        {RadioMode::Ais, 1024000.0, 1},     {RadioMode::Ais, 96000.0, 1},     {RadioMode::Ais, 20000.0, 0},
        {RadioMode::Dmr, 1024000.0, 1},     {RadioMode::Dmr, 48000.0, 1},     {RadioMode::Dmr, 20000.0, 0},
        {RadioMode::Pocsag, 1024000.0, 1},  {RadioMode::Pocsag, 48000.0, 1},  {RadioMode::Pocsag, 44100.0, 0},
        {RadioMode::Mpt1327, 1024000.0, 1}, {RadioMode::Mpt1327, 12000.0, 1}, {RadioMode::Mpt1327, 8000.0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SetupAt(c.mode, c.fs), c.want) << GetModeName(c.mode) << " at " << c.fs;
}

TEST(FrontEndSetup, FailsWithoutARateOrForAChannelOutsideTheBand) {
    for (const RadioMode mode : kFrontEndModes) {
        EXPECT_EQ(SetupAt(mode, 0.0), 0) << GetModeName(mode);
        EXPECT_EQ(SetupAt(mode, -1024000.0), 0) << GetModeName(mode);
    }
    // The channel filters refuse an offset beyond half the rate (a sound card with a radio
    // frequency as the offset).
    for (const RadioMode mode : {RadioMode::Acars, RadioMode::Ais, RadioMode::Dmr, RadioMode::Pocsag}) {
        EXPECT_EQ(SetupAt(mode, 48000.0, 2.4e10), 0) << GetModeName(mode);
        EXPECT_EQ(SetupAt(mode, 1024000.0, 512000.0), 0) << GetModeName(mode);
    }
}

TEST(FrontEndSetup, NotSetUpIgnoresProcessAndSetupCanFollowARelease) {
    const std::unique_ptr<CFrontEnd> fe = MakeFrontEnd(RadioMode::Ais);
    Rings rings;
    Connect(*fe, rings);
    std::vector<double> i(16384, 0.25), q(16384, 0.25);
    for (int k = 0; k < 40; ++k) fe->Process(i.data(), q.data(), 16384);
    EXPECT_EQ(rings.Decoder()->Count(), 0);
    EXPECT_EQ(fe->Setup(Params(RadioMode::Ais, 20000.0)), 0);
    for (int k = 0; k < 40; ++k) fe->Process(i.data(), q.data(), 16384);
    EXPECT_EQ(rings.Decoder()->Count(), 0);
    ASSERT_EQ(fe->Setup(Params(RadioMode::Ais, 1024000.0)), 1);
    for (int k = 0; k < 40; ++k) fe->Process(i.data(), q.data(), 16384);
    EXPECT_GT(rings.Decoder()->Count(), 0);
    ASSERT_EQ(fe->Setup(Params(RadioMode::Ais, 1024000.0)), 1);  // set up again over a set-up one
}

// The output stream does not depend on how the input is cut into calls: calls of 3000, 16384, 7
// and 12000 samples give what whole blocks give (to rounding: the mixer recomputes its phase
// exactly at the start of each call), so every front end takes exactly the count it is given.
TEST(FrontEndInput, ShortCallsGiveTheSameOutputAsWholeBlocks) {
    for (const RadioMode mode : kFrontEndModes) {
        SCOPED_TRACE(GetModeName(mode));
        const int calls = mode == RadioMode::Acars ? 140 : 40;
        gen::IqBuffer x = gen::FmTone(1024000.0, 16384 * static_cast<std::size_t>(calls), 100000.0, 1000.0, 2500.0, 0.5);
        gen::AddWhiteNoise(x, 0.01, 7);
        const DemodSetup s = ModeSetup(mode, 100000.0, 1024000.0);
        ASSERT_TRUE(s.valid);
        auto run = [&](std::initializer_list<int> counts) {
            ReadyFrontEnd r(mode, s);
            EXPECT_EQ(r.setup, 1);
            return Feed(*r.fe, r.rings, x, DecoderDoubles(mode), AudioFloats(mode), counts);
        };
        const Collected whole = run({16384});
        const Collected cut = run({3000, 16384, 7, 12000});
        auto expectSame = [](const std::vector<double>& a, const std::vector<double>& b, std::size_t block) {
            // The cut run may be up to a block behind at the end.
            ASSERT_LE(std::max(a.size(), b.size()) - std::min(a.size(), b.size()), block);
            const std::size_t n = std::min(a.size(), b.size());
            double scale = 0.0;
            for (std::size_t k = 0; k < n; ++k) scale = std::max(scale, std::fabs(a[k]));
            for (std::size_t k = 0; k < n; ++k) ASSERT_NEAR(a[k], b[k], 1e-5 * scale) << k;
        };
        ASSERT_FALSE(whole.decoder.empty() && whole.audio.empty());
        expectSame(whole.decoder, cut.decoder, static_cast<std::size_t>(DecoderDoubles(mode)));
        expectSame(ToDoubles(whole.audio), ToDoubles(cut.audio), static_cast<std::size_t>(AudioFloats(mode)));
    }
}

// Counts outside 1..16384 are limited to that range: nothing for 0 and below, one block for more.
TEST(FrontEndInput, CountsBeyondTheBlockAreLimitedToIt) {
    for (const RadioMode mode : kFrontEndModes) {
        SCOPED_TRACE(GetModeName(mode));
        const DemodSetup s = ModeSetup(mode, 0.0, 1024000.0);
        const gen::IqBuffer x = gen::FmTone(1024000.0, 16384, 0.0, 1000.0, 2500.0, 0.5);
        const std::vector<double> block = gen::SplitBlock(x, 0);
        auto run = [&](std::initializer_list<int> counts) {
            ReadyFrontEnd r(mode, s);
            EXPECT_EQ(r.setup, 1);
            Collected c;
            // ACARS completes its first block after about 128 calls.
            const int calls = mode == RadioMode::Acars ? 140 : 40;
            for (int call = 0; call < calls; ++call) {
                for (int count : counts) r.fe->Process(block.data(), block.data() + 16384, count);
                r.rings.Drain(c, DecoderDoubles(mode), AudioFloats(mode));
            }
            return c;
        };
        const Collected plain = run({16384});
        const Collected limited = run({0, -5, 1 << 20});
        EXPECT_FALSE(plain.decoder.empty() && plain.audio.empty());
        EXPECT_EQ(limited.decoder, plain.decoder);
        EXPECT_EQ(limited.audio, plain.audio);
    }
}

namespace {
// Blocks of 16384 I values then 16384 Q values.
std::vector<std::vector<double>> HostileBlocks() {
    std::vector<std::vector<double>> blocks;
    blocks.emplace_back(32768, 0.0);
    blocks.emplace_back(32768, 1.0);
    std::vector<double> extreme(32768);
    for (int k = 0; k < 32768; ++k) extreme[k] = (k * 7919 % 3 == 0 ? -1.0 : 1.0) * FLT_MAX;
    blocks.push_back(extreme);
    std::vector<double> alternating(32768);
    for (int k = 0; k < 32768; ++k) alternating[k] = (k % 2 ? -1.0 : 1.0) * FLT_MAX;
    blocks.push_back(alternating);
    std::vector<double> tiny(32768, FLT_MIN);
    blocks.push_back(tiny);
    return blocks;
}
}  // namespace

TEST(FrontEndInput, ZeroConstantExtremeAndShortBlocksNeverGiveNaN) {
    for (const RadioMode mode : kFrontEndModes) {
        SCOPED_TRACE(GetModeName(mode));
        ReadyFrontEnd r(mode, ModeSetup(mode, 50000.0, 1024000.0));
        ASSERT_EQ(r.setup, 1);
        Collected c;
        for (const auto& block : HostileBlocks()) {
            for (int call = 0; call < 30; ++call) {
                for (int count : {16384, 1, 100}) r.fe->Process(block.data(), block.data() + 16384, count);
                r.rings.Drain(c, DecoderDoubles(mode), AudioFloats(mode));
            }
        }
        EXPECT_TRUE(AllFinite(c.decoder));
        EXPECT_TRUE(AllFinite(ToDoubles(c.audio)));
        EXPECT_GT(c.decoder.size() + c.audio.size(), 0u);
        r.fe->Process(nullptr, nullptr, 16384);  // no samples: nothing happens
    }
}
