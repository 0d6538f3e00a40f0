// The shaping filters: their tap sums, symmetry and unit DC gain, their impulse response, and that
// each decoder filters only from the first sync of its own mode on.
#include <cmath>
#include <vector>

#include "tests/fsk_core/fsk_test_support.h"

namespace {

using namespace fsk_test;

TEST(FskShapingFilter, TapSumsAndSymmetry) {
    const struct {
        const char* what;
        std::span<const float> half;
        int taps;
        double sum;
        float centre;
    } cases[] = {
        {"61 taps", kFskRrc61HalfTaps, 61, 7.4233394, 1.0f},
        {"135 taps", kFskNxdn135HalfTaps, 135, 15.959305, 1.054644227f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FskShapingFilter filter(c.half);
        ASSERT_EQ(filter.Taps(), c.taps);
        EXPECT_NEAR(filter.TapSum(), c.sum, 1e-6);
        const auto& t = filter.TapValues();
        EXPECT_EQ(t[static_cast<std::size_t>(c.taps / 2)], c.centre);
        for (int k = 0; k < c.taps; ++k) EXPECT_EQ(t[static_cast<std::size_t>(k)], t[static_cast<std::size_t>(c.taps - 1 - k)]);
    }
}

TEST(FskShapingFilter, ImpulseResponseIsTheTapsOverTheirSumAndDcPassesUnchanged) {
    for (std::span<const float> half : {std::span<const float>(kFskRrc61HalfTaps), std::span<const float>(kFskNxdn135HalfTaps)}) {
        FskShapingFilter filter(half);
        const int n = filter.Taps();
        SCOPED_TRACE(n);
        const double scale = 10000.0 / filter.TapSum();
        for (int k = 0; k < n; ++k) {
            const int out = dmr_rrc_filter(filter, k == 0 ? 10000 : 0);
            EXPECT_NEAR(out, std::trunc(filter.TapValues()[static_cast<std::size_t>(k)] * scale), 1.0) << k;
        }
        filter.Clear();
        int out = 0;
        for (int k = 0; k < 2 * n; ++k) out = filter.Apply(-12345);
        EXPECT_NEAR(out, -12345, 1);
    }
}

// One symbol of an impulse in a core: the filter spreads it, so the symbol average changes only
// while the filter is on.
int SymbolOfImpulse(const FskModeTraits& traits, int lastSyncType) {
    CoreRig rig(traits);
    rig.core.State().lastSyncType = lastSyncType;
    const int sps = traits.samplesPerSymbol;
    std::vector<std::int32_t> s(static_cast<std::size_t>(sps), 0);
    // The impulse sits on the first averaged sample of the symbol.
    s[static_cast<std::size_t>(sps == 20 ? 9 : traits.symbolCentre - 1)] = 20000;
    rig.core.Append(s.data(), sps);
    return rig.core.GetSymbol(rig.core.Options(), rig.core.State(), false);
}

TEST(FskShapingFilter, EachModeFiltersOnlyFromItsOwnFirstSyncOn) {
    const struct {
        const FskModeTraits* traits;
        int ownType;
        bool filters;
    } cases[] = {
        {&kFskDmrTraits, kDmrSyncData, true},      {&kFskDmrTraits, kDmrSyncVoice, true},
        {&kFskNxdn48Traits, kNxdnSyncVoice, true}, {&kFskNxdn48Traits, kNxdnSyncDataInverted, true},
        {&kFskNxdn96Traits, kNxdnSyncData, true},  {&kFskDpmrTraits, kDpmrSyncFs2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.traits->name) + " " + std::to_string(c.ownType));
        const int raw = SymbolOfImpulse(*c.traits, -1);
        EXPECT_NE(raw, 0);
        // A sync type of another mode does not turn it on.
        const int otherType = c.traits == &kFskDmrTraits ? kNxdnSyncVoice : kDmrSyncData;
        EXPECT_EQ(SymbolOfImpulse(*c.traits, otherType), raw);
        if (c.filters)
            EXPECT_NE(SymbolOfImpulse(*c.traits, c.ownType), raw);
        else
            EXPECT_EQ(SymbolOfImpulse(*c.traits, c.ownType), raw);
    }
    // The switch turns it off.
    CoreRig rig(kFskDmrTraits);
    rig.core.Options().useFilter = 0;
    rig.core.State().lastSyncType = kDmrSyncData;
    std::vector<std::int32_t> s(10, 0);
    s[3] = 20000;
    rig.core.Append(s.data(), 10);
    EXPECT_EQ(rig.core.GetSymbol(rig.core.Options(), rig.core.State(), false), SymbolOfImpulse(kFskDmrTraits, -1));
}

}  // namespace
