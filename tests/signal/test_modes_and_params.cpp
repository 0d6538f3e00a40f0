#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "signal/core/demod_params.h"
#include "signal/core/mode_table.h"

TEST(ModeTables, EveryModeHasItsNameWidthAndAudioRate) {
    struct Row {
        int mode;
        const char* name;
        double width;
        int rate;
    } rows[] = {
        {0, "NoMode", 0.025, 96000},   {1, "AM", 0.008, 16000},       {2, "NFM", 0.025, 96000},
        {3, "WFM", 0.25, 96000},       {4, "TETRA", 0.025, 8000},     {5, "MPT-1327", 0.012, 12000},
        {6, "DMR", 0.014, 8000},       {7, "NXDN48", 0.0075, 8000},   {8, "NXDN96", 0.014, 8000},
        {9, "dpmr", 0.0075, 8000},     {10, "ACARS", 0.008, 16000},   {11, "AIS", 0.025, 48000},
        {12, "STANAG4285", 0.025, 8000}, {13, "POCSAG", 0.012, 48000}, {14, "ADSB", 0.05, 8000},
        // Values outside the table.
        {-1, "NFM", 0.025, 96000},     {15, "NFM", 0.025, 96000},     {1000, "NFM", 0.025, 96000},
    };
    // Values outside the table fall back to the NFM row, not to mode 0. Those two rows share width
    // and rate, so only the name tells them apart.
    for (const auto& r : rows) {
        EXPECT_STREQ(GetModeName(r.mode), r.name) << r.mode;
        EXPECT_DOUBLE_EQ(GetModeChannelWidth(r.mode), r.width) << r.mode;
        EXPECT_EQ(GetModeAudioRate(r.mode), r.rate) << r.mode;
    }
}

TEST(ModeTables, EveryModeRunsItsOwnDemodulationStepAndDecodeWork) {
    using M = RadioMode;
    using S = DemodStepType;
    using W = DecodeWorkType;
    struct Row {
        M mode;
        S step;
        W work;
    } rows[] = {
        {M::NoMode, S::Idle, W::Idle},         {M::Am, S::Am, W::Idle},
        {M::Nfm, S::Nfm, W::Idle},             {M::Wfm, S::Wfm, W::Idle},
        {M::Tetra, S::Tetra, W::Tetra},        {M::Mpt1327, S::Mpt1327, W::Mpt1327},
        {M::Dmr, S::DmrFamily, W::Dmr},        {M::Nxdn48, S::DmrFamily, W::Nxdn48},
        {M::Nxdn96, S::DmrFamily, W::Nxdn96},  {M::Dpmr, S::DmrFamily, W::Dpmr},
        {M::Acars, S::Acars, W::Acars},        {M::Ais, S::Ais, W::Idle},
        {M::Stanag4285, S::Idle, W::Stanag4285}, {M::Pocsag, S::Pocsag, W::Pocsag},
        {M::Adsb, S::Adsb, W::Idle},
    };
    for (const Row& r : rows) {
        const ModeInfo& info = GetModeInfo(r.mode);
        EXPECT_EQ(info.mode, r.mode);
        EXPECT_EQ(info.demodStep, r.step) << info.name;
        EXPECT_EQ(info.decodeWork, r.work) << info.name;
    }
    // A value outside the enumeration reads as the no-mode row.
    EXPECT_EQ(GetModeInfo(99).mode, RadioMode::NoMode);
    EXPECT_EQ(GetModeInfo(-1).mode, RadioMode::NoMode);
}

TEST(ModeTables, RowsAgreeWithThemselves) {
    for (const ModeInfo* row = ModeTableBegin(); row != ModeTableEnd(); ++row) {
        SCOPED_TRACE(row->name);
        // A decoder on the decode thread reads a ring, and the ring's block size is known.
        const bool decodes = row->decodeWork != DecodeWorkType::Idle && row->decodeWork != DecodeWorkType::Stanag4285;
        if (decodes) {
            EXPECT_NE(row->decoderRing, DecoderRing::None);
        }
        EXPECT_EQ(row->decoderRing == DecoderRing::None, row->decoderValues == 0);
        // Every front end but the raw ADS-B path is set up from a DemodParams block.
        const bool fromParams = row->frontEnd != FrontEndKind::None && row->frontEnd != FrontEndKind::RawAdsb;
        EXPECT_EQ(fromParams, row->bandwidthHz > 0.0);
        EXPECT_EQ(fromParams, MakeDemodParams(row->mode, {145.0, 145.0, 144.488, 145.512}, 1024000.0).valid);
        EXPECT_EQ(IsDmrFamily(row->mode), row->demodStep == DemodStepType::DmrFamily);
    }
}

// These values must not move when an enumerator is added: without explicit numbers, one inserted
// in the middle would shift those after it.
TEST(Enumerations, KeepTheirStoredNumbers) {
    EXPECT_EQ(static_cast<int>(RadioMode::Adsb), 14);
    EXPECT_EQ(static_cast<int>(SourceType::SoundCard), 4);
    EXPECT_EQ(static_cast<int>(DecodeWorkType::Dpmr), 9);
    EXPECT_EQ(static_cast<int>(DemodStepType::Nfm), 7);
    EXPECT_EQ(static_cast<int>(DemodStepType::Adsb), 11);
}

namespace {
// Half of this rate is 512 kHz, the 0.512 MHz that At() puts on either side of the centre.
constexpr double kFs = 1024000.0;
// A received band centred on 145.0 MHz, as the RTL-SDR and file sources show it.
ChannelSelection At(double selMHz) { return {selMHz, 145.0, 145.0 - 0.512, 145.0 + 0.512}; }
}  // namespace

TEST(DemodParams, FixedFieldsHoldInEveryMode) {
    const RadioMode modes[] = {RadioMode::Tetra, RadioMode::Mpt1327, RadioMode::Dmr,  RadioMode::Nxdn48,
                               RadioMode::Nxdn96, RadioMode::Dpmr,   RadioMode::Acars, RadioMode::Ais,
                               RadioMode::Nfm,   RadioMode::Wfm,    RadioMode::Am,    RadioMode::Pocsag};
    // The selection sits on the centre, so that only the mode varies. Adsb and NoMode are absent
    // because they give no valid setup.
    for (RadioMode m : modes) {
        const DemodSetup s = MakeDemodParams(m, At(145.0), kFs);
        ASSERT_TRUE(s.valid) << GetModeName(m);
        EXPECT_EQ(s.params.filterOrder, 48.0);
        EXPECT_EQ(s.params.shapingScale, 0.5);
        EXPECT_EQ(s.params.rollOff, 0.35);
        EXPECT_EQ(s.params.samplesPerSymbol, 6.0);
        EXPECT_EQ(s.params.rootRaisedCosine, 1.0);
        EXPECT_EQ(s.params.demodVariant, 1.0);
        EXPECT_EQ(s.params.fullScale, 262144.0);
        EXPECT_EQ(s.params.levelReference, 100.0);
        EXPECT_EQ(s.params.sampleRate, kFs);
    }
}

TEST(DemodParams, PerModeBandwidthSymbolRateAndSignedOffset) {
    struct Row {
        RadioMode mode;
        double bw, sym, signedOff;
    } rows[] = {
        {RadioMode::Mpt1327, 14500, 18000, 9000}, {RadioMode::Dmr, 14000, 18000, 9000},
        {RadioMode::Nxdn96, 14000, 18000, 9000},  {RadioMode::Nxdn48, 8000, 18000, 9000},
        {RadioMode::Dpmr, 8000, 18000, 9000},     {RadioMode::Acars, 6000, 8000, 4000},
        {RadioMode::Ais, 25000, 8000, 4000},      {RadioMode::Nfm, 14500, 18000, 9000},
        {RadioMode::Wfm, 250000, 18000, 9000},    {RadioMode::Am, 6000, 8000, 4000},
        {RadioMode::Pocsag, 12000, 18000, 9000},  {RadioMode::Tetra, 28500, 18000, 100000},
    };
    // With the selection 100 kHz above the centre, only TETRA's signed offset follows the tuning.
    // In the other rows it is half the symbol rate wherever the channel lies: 18000 / 2 = 9000 and
    // 8000 / 2 = 4000.
    for (const auto& r : rows) {
        const DemodSetup s = MakeDemodParams(r.mode, At(145.1), kFs);
        ASSERT_TRUE(s.valid);
        EXPECT_EQ(s.params.bandwidthHz, r.bw) << GetModeName(r.mode);
        EXPECT_EQ(s.params.symbolRate, r.sym) << GetModeName(r.mode);
        EXPECT_NEAR(s.params.signedOffsetHz, r.signedOff, 1e-6) << GetModeName(r.mode);
    }
    EXPECT_FALSE(MakeDemodParams(RadioMode::Adsb, At(145.0), kFs).valid) << "ADS-B has no DemodParams";
    EXPECT_FALSE(MakeDemodParams(RadioMode::NoMode, At(145.0), kFs).valid);
}

TEST(DemodParams, OffsetAndMixerStepAroundTheCentre) {
    const double twoPi = 2.0 * std::numbers::pi;
    struct Row {
        double sel, offset, step;
    } rows[] = {
        {145.0, 0.0, 0.0},
        {145.1, 100000.0, -twoPi * 100000.0 / kFs},
        {144.9, 100000.0, +twoPi * 100000.0 / kFs},
    };
    // offsetHz is a distance and has no sign; the direction is in the mixer step and the NCO
    // frequency, which run opposite to the selection to bring it down to zero. At 145.1 MHz the
    // NCO is at -100,000 Hz and the step is -2 pi * 100000 / 1024000, about -0.6136 rad per
    // sample.
    for (const auto& r : rows) {
        const DemodSetup s = MakeDemodParams(RadioMode::Nfm, At(r.sel), kFs);
        ASSERT_TRUE(s.valid);
        EXPECT_NEAR(s.params.offsetHz, r.offset, 1e-3) << r.sel;
        EXPECT_NEAR(s.offset.mixerStepRad, r.step, 1e-12) << r.sel;
        EXPECT_NEAR(s.offset.ncoFrequencyHz, (145.0 - r.sel) * 1e6, 1e-3) << r.sel;
    }
}

TEST(DemodParams, TetraBelowTheCentreHasANegativeSignedOffset) {
    // The signed offset is selection minus centre: 144.95 - 145.0 MHz is -50 kHz, while offsetHz
    // keeps the bare 50 kHz.
    const DemodSetup s = MakeDemodParams(RadioMode::Tetra, At(144.95), kFs);
    ASSERT_TRUE(s.valid);
    EXPECT_NEAR(s.params.offsetHz, 50000.0, 1e-3);
    EXPECT_NEAR(s.params.signedOffsetHz, -50000.0, 1e-3);
}

TEST(DemodParams, DmrFamilyOutsideTheRangeUsesTheMiddle) {
    // The graph shows 144.6..145.4 MHz around a 145.0 MHz centre; a selection at 146 MHz is outside.
    const ChannelSelection sel{146.0, 145.0, 144.6, 145.4};
    // The middle of the range is (144.6 + 145.4) / 2 = 145.0 MHz, which is also the centre, so the
    // offset becomes 0 instead of 1 MHz.
    for (RadioMode m : {RadioMode::Dmr, RadioMode::Nxdn48, RadioMode::Nxdn96, RadioMode::Dpmr}) {
        const DemodSetup s = MakeDemodParams(m, sel, kFs);
        ASSERT_TRUE(s.valid) << GetModeName(m);
        EXPECT_NEAR(s.params.offsetHz, 0.0, 1e-6);
    }
    EXPECT_FALSE(MakeDemodParams(RadioMode::Nfm, sel, kFs).valid) << "1 MHz away is outside the band";
}

// The network receiver's spectrum is cropped, so its range is not centre +- Fs/2; the offset must
// still be the distance from the tuned centre, so that the selected channel is the one demodulated.
TEST(DemodParams, NetworkReceiverCroppedRangeStillTunesTheSelectedChannel) {
    const double fs = 640000.0;
    const double centre = 400.0;
    // This is 0.25 MHz, so the range is 399.75..400.25 MHz, while Fs/2 would reach 0.32 MHz. An
    // offset taken from the low end and Fs/2 would be 0.30 - 0.32 MHz = -20 kHz instead of the
    // true 50 kHz.
    const double half = 0.390625 * fs / 1e6;
    const ChannelSelection sel{400.05, centre, centre - half, centre + half};
    const DemodSetup s = MakeDemodParams(RadioMode::Nfm, sel, fs);
    ASSERT_TRUE(s.valid);
    EXPECT_NEAR(s.offset.deltaHz, 50000.0, 1e-3);
    EXPECT_NEAR(s.params.offsetHz, 50000.0, 1e-3);
}

// On the sound card the tuned frequency has no relation to the audio band; a selection at the
// centre gives no offset, and nothing may give an offset beyond the band.
TEST(DemodParams, SoundCardNeverGivesAnOffsetOutsideTheBand) {
    const double fs = 48000.0;
    // 145 MHz lies far outside the shown -0.024..0.024 MHz, yet the setup is valid, because for
    // this mode the distance from the centre decides and here it is exactly 0.
    const ChannelSelection atCentre{145.0, 145.0, -0.024, 0.024};
    const DemodSetup s = MakeDemodParams(RadioMode::Acars, atCentre, fs);
    ASSERT_TRUE(s.valid);
    EXPECT_EQ(s.params.offsetHz, 0.0);
    // With the centre at 0 the offset would be 145 MHz, against a half band of 24 kHz.
    const ChannelSelection wild{145.0, 0.0, -0.024, 0.024};
    EXPECT_FALSE(MakeDemodParams(RadioMode::Acars, wild, fs).valid);
    EXPECT_FALSE(MakeDemodParams(RadioMode::Ais, wild, fs).valid);
    // Comparisons with NaN are false, so a plain "offset is too large" test would let this
    // selection through.
    const ChannelSelection nan{std::nan(""), 145.0, 144.0, 146.0};
    EXPECT_FALSE(MakeDemodParams(RadioMode::Nfm, nan, kFs).valid);
    // A zero rate has no band, and the mixer step would divide by it.
    EXPECT_FALSE(MakeDemodParams(RadioMode::Nfm, atCentre, 0.0).valid);
}
