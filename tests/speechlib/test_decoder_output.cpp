// Properties of the decoded speech: periodicity at the coded lag, concealment of bad frames and a
// sane output level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "speechlib/decode_frame.h"
#include "speechlib/decoder_state.h"
#include "speechlib/lsp.h"
#include "speechlib/quantiser_tables.h"
#include "tests/speechlib/speech_fixtures.h"

namespace {

using namespace speech_test;

// Feeds packed frames through the real decoder and checks either the samples that come out or the
// state left behind. The struct keeps one state and one set of tables together, starting from the
// default tables and a reset state, and its Decode calls must follow frame order because each one
// continues from the state of the last. Both members are open, so a test can overwrite table rows
// or preset energies before decoding. Every test builds its own instance, and those that loop over
// cases build one for each case.
struct Decoder {
    Decoder() : tables(std::make_unique<vostrel::QuantiserTables>()) {
        vostrel::BuildDefaultTables(*tables);
        vostrel::ResetDecoderState(state);
    }
    std::vector<std::int16_t> Decode(const Frame& f) {
        std::vector<std::int16_t> pcm(vostrel::kFrameLength);
        vostrel::DecodeSpeechFrame(state, *tables, f.data(), pcm.data());
        return pcm;
    }
    vostrel::DecoderState state;
    std::unique_ptr<vostrel::QuantiserTables> tables;
};

// from must be below x.size(), since the mean divides by their unsigned difference.
double Rms(const std::vector<std::int16_t>& x, std::size_t from = 0) {
    double e = 0;
    for (std::size_t i = from; i < x.size(); ++i) e += double(x[i]) * x[i];
    return std::sqrt(e / double(x.size() - from));
}

int AutocorrelationPeak(const std::vector<std::int16_t>& x, int minLag, int maxLag) {
    int best = minLag;
    double bestValue = -1e300;
    for (int k = minLag; k <= maxLag; ++k) {
        double num = 0, e0 = 0, e1 = 0;
        for (std::size_t n = k; n < x.size(); ++n) {
            num += double(x[n]) * x[n - k];
            e0 += double(x[n]) * x[n];
            e1 += double(x[n - k]) * x[n - k];
        }
        // Dividing by the energies of both stretches keeps lags comparable although a longer lag
        // sums fewer products. The small constant prevents 0 / 0 on silence.
        const double r = num / std::sqrt(e0 * e1 + 1e-9);
        // The strict comparison keeps the smallest lag on a tie.
        if (r > bestValue) {
            bestValue = r;
            best = k;
        }
    }
    return best;
}

TEST(DecodedSpeech, AutocorrelationPeaksAtAConstantCodedLag) {
    // A gain table that favours the adaptive codebook, so the excitation is driven by the lag.
    for (int t0 : {40, 100, 143}) {
        Decoder d;
        // Every row gets the same values, so the gain index passed below makes no difference.
        for (auto& row : d.tables->gain) {
            row[0] = 6000;
            row[1] = 0;
        }
        // And a fixed, evenly spread LSP set, so the synthesis filter has no sharp resonance of its
        // own that could put a peak elsewhere.
        const std::int16_t flat[10] = {30000, 26000, 21000, 15000, 8000, 0, -8000, -15000, -21000, -26000};
        std::copy(flat, flat + 3, d.tables->lsp1[0]);
        std::copy(flat + 3, flat + 6, d.tables->lsp2[0]);
        std::copy(flat + 6, flat + 10, d.tables->lsp3[0]);
        std::mt19937 rng(static_cast<unsigned>(t0));
        std::vector<std::int16_t> out;
        for (int frame = 0; frame < 30; ++frame) {
            Params p = ConstantLagParams(t0, 5, rng);
            // Index 0 in all three dictionaries selects the flat set written above, replacing the
            // random indices.
            p[0] = p[1] = p[2] = 0;
            const auto pcm = d.Decode(Pack(p));
            // The first ten frames, in which the output builds up from the reset state, are left
            // out of the measurement.
            if (frame >= 10) out.insert(out.end(), pcm.begin(), pcm.end());
        }
        // Without a real signal level the position of the peak would mean nothing.
        ASSERT_GT(Rms(out), 50.0) << t0;
        // A periodic signal also correlates at multiples of its lag. The window, 21 to 60 for a
        // lag of 40, leaves out both half and double the lag.
        EXPECT_EQ(AutocorrelationPeak(out, t0 / 2 + 1, t0 + t0 / 2), t0);
    }
}

TEST(DecodedSpeech, BadFramesDecayToSilence) {
    Decoder d;
    std::mt19937 rng(21);
    std::vector<std::int16_t> good;
    for (int frame = 0; frame < 20; ++frame) {
        const auto pcm = d.Decode(Pack(RandomParams(rng)));
        good.insert(good.end(), pcm.begin(), pcm.end());
    }
    EXPECT_GT(Rms(good), 200.0);
    int loudestLate = 0;
    for (int frame = 0; frame < 30; ++frame) {
        // The parameters are random here too, so the decay has to come about whatever a bad frame
        // carries.
        const auto pcm = d.Decode(Pack(RandomParams(rng), 1));
        if (frame >= 10) {
            for (auto s : pcm) loudestLate = std::max(loudestLate, std::abs(int{s}));
        }
    }
    EXPECT_LE(loudestLate, 8);
    // Each bad subframe takes off 128. Even from 6912, the highest energy the gain tests allow,
    // zero is reached after 54 subframes, and these 30 frames hold 120.
    EXPECT_EQ(d.state.pastPitchEnergy, 0);
    EXPECT_EQ(d.state.pastCodeEnergy, 0);
}

TEST(DecodedSpeech, BadSubframesTakeThePastEnergiesToZeroAfterEight) {
    struct Case {
        int badFrames;
        int energy;
    };
    // One bad frame has four subframes: 1000 - 512 = 488. The second goes through 360, 232 and 104
    // to 0, and the third shows that the energies stay there.
    for (const Case& c : {Case{1, 1000 - 4 * 128}, Case{2, 0}, Case{3, 0}}) {
        Decoder d;
        d.state.pastPitchEnergy = 1000;
        d.state.pastCodeEnergy = 1000;
        Frame bad{};
        bad[0] = 1;
        for (int i = 0; i < c.badFrames; ++i) d.Decode(bad);
        EXPECT_EQ(d.state.pastPitchEnergy, c.energy) << c.badFrames;
        EXPECT_EQ(d.state.pastCodeEnergy, c.energy) << c.badFrames;
    }
}

TEST(DecodedSpeech, ABadFrameRepeatsTheLastParametersLspsAndLag) {
    Decoder d;
    std::mt19937 rng(5);
    const Params p = ConstantLagParams(100, 30, rng);
    d.Decode(Pack(p));
    std::int16_t lsp[10];
    // Copied now because the state is compared with it after the next call has had the chance to
    // change it.
    std::copy(d.state.previousLsp, d.state.previousLsp + 10, lsp);
    ASSERT_EQ(d.state.previousLag, 100);

    const Params other = ConstantLagParams(143, 40, rng);  // a lag that a bad frame must ignore
    d.Decode(Pack(other, 7));
    EXPECT_EQ(d.state.previousLag, 100);
    for (int i = 0; i < 23; ++i) EXPECT_EQ(d.state.previousParams[i], p[i]) << i;
    for (int k = 0; k < 10; ++k) EXPECT_EQ(d.state.previousLsp[k], lsp[k]) << k;

    // And a good frame takes the new parameters.
    d.Decode(Pack(other));
    EXPECT_EQ(d.state.previousLag, 143);
    for (int i = 0; i < 23; ++i) EXPECT_EQ(d.state.previousParams[i], other[i]) << i;
}

TEST(DecodedSpeech, AGoodFrameWhoseLspsDoNotFallKeepsThePreviousLsps) {
    Decoder d;
    std::mt19937 rng(6);
    Params p = RandomParams(rng);
    // Dictionary 2 and 3 rows that give a falling set together with dictionary 1 row 10.
    for (int i2 = 0, found = 0; i2 < 512 && !found; ++i2) {
        for (int i3 = 0; i3 < 512 && !found; ++i3) {
            std::int16_t lsp[10];
            vostrel::LookUpLsp(*d.tables, 10, i2, i3, lsp);
            if (vostrel::LspFallStrictly(lsp)) {
                p[1] = static_cast<std::int16_t>(i2);
                p[2] = static_cast<std::int16_t>(i3);
                found = 1;
            }
        }
    }
    p[0] = 9;
    // Row 9 becomes a copy of row 10 with its second value set equal to the first. With the
    // dictionary 2 and 3 rows found above, that equality alone breaks the strict fall.
    std::copy(d.tables->lsp1[10], d.tables->lsp1[10] + 3, d.tables->lsp1[9]);
    d.tables->lsp1[9][1] = d.tables->lsp1[9][0];  // LSP 1 == LSP 2
    const std::int16_t reset[10] = {30000, 26000, 21000, 15000, 8000, 0, -8000, -15000, -21000, -26000};
    d.Decode(Pack(p));
    // Nothing was decoded before this frame, so the LSPs to be kept are those of the reset state.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(d.state.previousLsp[k], reset[k]) << k;
    p[0] = 10;  // an intact row is taken
    d.Decode(Pack(p));
    EXPECT_EQ(d.state.previousLsp[0], d.tables->lsp1[10][0]);
}

}  // namespace
