// The sync search: every sync word of every mode gives its type and a single sign error gives none;
// the patterns that must be seen twice; the sync lines; what the search leaves behind.
#include <string>
#include <vector>

#include "tests/fsk_core/fsk_test_support.h"
#include "tests/gen/dmr_signal.h"
#include "tests/gen/dpmr_signal.h"
#include "tests/gen/fsk4_modulator.h"

namespace {

using namespace fsk_test;

constexpr int kOuter = 3000;  // +3 level in sample units, well inside the initial levels
constexpr int kLead = 40;     // symbols before the pattern

struct PatternCase {
    std::string what;
    FskMode mode;
    std::string signs;
    int type;
    int previous;  // the last sync type the pattern needs to be returned, -1 none
};

std::string WordSigns(std::uint64_t word, int symbols) { return gen::SignImage(gen::WordDibits(word, symbols)); }

std::string NxdnSyncSigns(const gen::NxdnLich& lich, bool inverted) { return gen::SignImage(NxdnSyncDibits(lich, inverted)); }

std::vector<PatternCase> PatternCases() {
    std::vector<PatternCase> cases = {
        {"DMR BS data", FskMode::Dmr, WordSigns(gen::kDmrBsDataSync, 24), 10, -1},
        {"DMR MS data", FskMode::Dmr, WordSigns(gen::kDmrMsDataSync, 24), 10, -1},
        {"DMR BS voice", FskMode::Dmr, WordSigns(gen::kDmrBsVoiceSync, 24), 12, -1},
        {"DMR MS voice", FskMode::Dmr, WordSigns(gen::kDmrMsVoiceSync, 24), 12, -1},
        {"dPMR FS1", FskMode::Dpmr, WordSigns(gen::kDpmrFs1, gen::kDpmrFs1Dibits), 20, 21},
        {"dPMR FS2", FskMode::Dpmr, WordSigns(gen::kDpmrFs2, gen::kDpmrFs2Dibits), 21, -1},
        {"dPMR FS3", FskMode::Dpmr, WordSigns(gen::kDpmrFs3, gen::kDpmrFs3Dibits), 22, 20},
        {"dPMR FS4", FskMode::Dpmr, WordSigns(gen::kDpmrFs4, gen::kDpmrFs4Dibits), 23, 23},
    };
    struct Nxdn {
        const char* what;
        gen::NxdnLich lich;
        int type;
        int previous;
    };
    const Nxdn nxdn[] = {
        {"NXDN voice outbound", gen::kNxdnVoiceOutbound, 8, 8},
        {"NXDN voice inbound", gen::kNxdnVoiceInbound, 8, 16},
        {"NXDN data outbound", gen::kNxdnDataOutbound, 16, 16},
        {"NXDN data inbound", gen::kNxdnDataInbound, 16, 8},
    };
    for (FskMode mode : {FskMode::Nxdn48, FskMode::Nxdn96}) {
        for (const Nxdn& n : nxdn) {
            cases.push_back({n.what, mode, NxdnSyncSigns(n.lich, false), n.type, n.previous});
            // The opposite polarity: types one higher, returned after a pattern of that polarity.
            cases.push_back({std::string(n.what) + " inverted", mode, NxdnSyncSigns(n.lich, true),
                             n.type + 1, n.previous + 1});
        }
    }
    return cases;
}

// The fixture of one search: alternating lead symbols, the pattern, then silence (sign '3').
std::vector<std::int32_t> SearchFixture(const std::string& pattern, int sps) {
    std::string lead;
    for (int i = 0; i < kLead; ++i) lead += (i % 2) ? '3' : '1';
    std::vector<std::int32_t> samples;
    AppendSigns(samples, lead, sps, kOuter);
    AppendSigns(samples, pattern, sps, kOuter);
    samples.insert(samples.end(), static_cast<std::size_t>((kFskSearchSymbols + 2) * sps), 0);
    return samples;
}

struct SearchResult {
    int type;
    int lastSyncType;
    std::int64_t consumed;
    int max, min, carrier;
};

SearchResult Search(const FskModeTraits& traits, const std::string& pattern, int previous) {
    CoreRig rig(traits);
    rig.core.Options().useFilter = 0;  // the filter is not what this looks at
    rig.core.State().lastSyncType = previous;
    const auto samples = SearchFixture(pattern, traits.samplesPerSymbol);
    EXPECT_EQ(rig.core.Append(samples.data(), static_cast<int>(samples.size())), static_cast<int>(samples.size()));
    const int type = dmr_frame_sync(rig.core, rig.core.Options(), rig.core.State());
    const FskDecoderState& st = rig.core.State();
    return {type, st.lastSyncType, rig.core.Store().Consumed(), st.max, st.min, st.carrier};
}

TEST(FskSyncSearch, EverySyncWordGivesItsTypeRightBehindThePattern) {
    for (const PatternCase& c : PatternCases()) {
        const FskModeTraits& traits = GetFskModeTraits(c.mode);
        SCOPED_TRACE(std::string(traits.name) + " " + c.what + " " + c.signs);
        ASSERT_EQ(c.signs.size(), c.mode == FskMode::Dmr ? 24u : c.mode == FskMode::Dpmr ? (c.type == 21 || c.type == 22 ? 12u : 24u) : 18u);
        const SearchResult r = Search(traits, c.signs, c.previous);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.lastSyncType, c.type);
        // Symbols held for whole periods need no timing correction: the search stops right
        // behind the pattern.
        EXPECT_EQ(r.consumed, static_cast<std::int64_t>(kLead + c.signs.size()) * traits.samplesPerSymbol);
        // The levels move half way from +-15000 towards those of the history (all +-kOuter here).
        EXPECT_EQ(r.max, (kOuter + 15000) / 2);
        EXPECT_EQ(r.min, (-kOuter - 15000) / 2);
        EXPECT_EQ(r.carrier, 1);
    }
}

TEST(FskSyncSearch, ADmrVoiceSyncAfterAnotherTypeMarksTheFirstFrame) {
    const struct {
        std::uint64_t word;
        int lastBefore;
        int firstFrame;
    } cases[] = {
        {gen::kDmrBsVoiceSync, -1, 1},
        {gen::kDmrMsVoiceSync, kDmrSyncData, 1},
        {gen::kDmrBsVoiceSync, kDmrSyncVoice, 0},
        {gen::kDmrBsDataSync, -1, 0},
        {gen::kDmrMsDataSync, kDmrSyncVoice, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lastBefore));
        CoreRig rig(kFskDmrTraits);
        rig.core.Options().useFilter = 0;
        rig.core.State().lastSyncType = c.lastBefore;
        const auto samples = SearchFixture(WordSigns(c.word, 24), 10);
        rig.core.Append(samples.data(), static_cast<int>(samples.size()));
        EXPECT_GE(dmr_frame_sync(rig.core, rig.core.Options(), rig.core.State()), 0);
        EXPECT_EQ(rig.core.State().firstFrame, c.firstFrame);
    }
}

// The type of another sync word of the mode that equals signs, else -1.
int OtherWordOfTheMode(const std::vector<PatternCase>& cases, FskMode mode, const std::string& signs) {
    for (const PatternCase& c : cases)
        if (c.mode == mode && c.signs == signs) return c.type;
    return kFskSyncNone;
}

TEST(FskSyncSearch, OneSignErrorAnywhereGivesNoSync) {
    const std::vector<PatternCase> cases = PatternCases();
    int twins = 0;
    for (const PatternCase& c : cases) {
        const FskModeTraits& traits = GetFskModeTraits(c.mode);
        for (std::size_t k = 0; k < c.signs.size(); ++k) {
            std::string damaged = c.signs;
            damaged[k] = damaged[k] == '1' ? '3' : '1';
            SCOPED_TRACE(std::string(traits.name) + " " + c.what + " error at " + std::to_string(k));
            // The two link-information variants of each NXDN frame kind differ in one sign, so
            // there the damaged word is the other variant, of the same type.
            const int twin = OtherWordOfTheMode(cases, c.mode, damaged);
            if (twin != kFskSyncNone) {
                ++twins;
                EXPECT_EQ(twin, c.type);
            }
            EXPECT_EQ(Search(traits, damaged, c.previous).type, twin);
        }
    }
    // Only the NXDN variants (8 per rate) have such a twin.
    EXPECT_EQ(twins, 16);
}

TEST(FskSyncSearch, PatternsThatNeedAnEarlierSyncOnlyBecomeTheLastType) {
    for (const PatternCase& c : PatternCases()) {
        if (c.previous < 0) continue;
        const FskModeTraits& traits = GetFskModeTraits(c.mode);
        SCOPED_TRACE(std::string(traits.name) + " " + c.what);
        // No earlier sync: not returned, but remembered.
        SearchResult r = Search(traits, c.signs, -1);
        EXPECT_EQ(r.type, kFskSyncNone);
        EXPECT_EQ(r.lastSyncType, c.type);
        if (c.mode == FskMode::Dpmr) {
            // A sync of another mode does not count.
            EXPECT_EQ(Search(traits, c.signs, kDmrSyncVoice).type, kFskSyncNone);
        } else {
            // NXDN: an earlier pattern of the opposite polarity does not count.
            const int opposite = (c.type % 2 == 0) ? c.type + 1 : c.type - 1;
            EXPECT_EQ(Search(traits, c.signs, opposite).type, kFskSyncNone);
        }
    }
}

TEST(FskSyncSearch, TheFrameSwitchTurnsTheComparisonOff) {
    for (FskMode mode : {FskMode::Dmr, FskMode::Dpmr, FskMode::Nxdn48, FskMode::Nxdn96}) {
        const FskModeTraits& traits = GetFskModeTraits(mode);
        SCOPED_TRACE(traits.name);
        CoreRig rig(traits);
        rig.core.Options().*traits.frameSwitch = 0;
        const std::string pattern = mode == FskMode::Dmr    ? WordSigns(gen::kDmrBsDataSync, 24)
                                    : mode == FskMode::Dpmr ? WordSigns(gen::kDpmrFs2, gen::kDpmrFs2Dibits)
                                                            : NxdnSyncSigns(gen::kNxdnVoiceOutbound, false);
        rig.core.State().lastSyncType = mode == FskMode::Dpmr ? -1 : (mode == FskMode::Dmr ? -1 : 8);
        rig.core.Options().useFilter = 0;
        const auto samples = SearchFixture(pattern, traits.samplesPerSymbol);
        rig.core.Append(samples.data(), static_cast<int>(samples.size()));
        EXPECT_EQ(dmr_frame_sync(rig.core, rig.core.Options(), rig.core.State()), kFskSyncNone);
        // It read its full 1800 symbols.
        EXPECT_EQ(rig.core.Store().Consumed(), static_cast<std::int64_t>(kFskSearchSymbols) * traits.samplesPerSymbol);
    }
}

}  // namespace
