// The codewords after a synchronisation codeword, fed bit by bit: the texts of every category,
// the channel assignments with their table entries and log lines, CLEAR, the network identity
// messages, the status texts, the table's wrap and what a failed check leaves.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/mpt1327/mpt_test_support.h"

namespace {

using namespace mpt_test;

constexpr int kSys = 0x1234;
const std::string kCcscText = "CCSC \t| Control Channel System Codeword SYS 0x1234 \r\n\r\n";

TEST_F(DecoderTest, VoiceAssignmentFillsAnEntryAndWritesTheVoiceLine) {
    Slot(gen::MptGtc(0x55, 1001, 0x1ff, 2002, false));
    EXPECT_EQ(dec.AssignmentText(), "GTC Channel 0x1ff\tCH: 511\t Prefix: 0x55\t Tar: 1001\t Org: 2002\tVoice [\r\n");
    EXPECT_EQ(Voice(), "GTC Channel 0x1ff\tCH: 511\t Prefix: 0x55\t Tar: 1001\t Org: 2002\tVoice [\r\n");
    const auto rows = Changed();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].index, 0);
    EXPECT_EQ(rows[0].record.channel, 511);
    EXPECT_EQ(rows[0].record.from, 2002);
    EXPECT_EQ(rows[0].record.to, 1001);
    EXPECT_EQ(rows[0].record.prefix, 0x55);
    EXPECT_EQ(rows[0].record.callType, MptCallType::Voice);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.CopyStatus().voice.View(), "Voice");
    EXPECT_EQ(table.CopyStatus().sync.View(), "Sync");
    // "Save Output" is off after Init: no codeword log.
    EXPECT_FALSE(FileExists(DecodedPath()));
    // The voice text lasts until the next codeword after a system codeword is being collected.
    Codeword(gen::MptSystemCodeword(kSys));
    EXPECT_EQ(table.CopyStatus().voice.View(), "Voice");
    dec.HandleBit(0);
    EXPECT_EQ(table.CopyStatus().voice.View(), "No Voice");
}

TEST_F(DecoderTest, ChannelAssignments) {
    struct Case {
        const char* name;
        std::uint64_t codeword;
        std::string assignmentText;
        bool entry;
        MptCallType type;
        bool voiceLine;
    };
    const Case cases[] = {
        {"voice", gen::MptGtc(3, 17, 42, 8191, false),
         "GTC Channel 0x2a\tCH: 42\t Prefix: 0x3\t Tar: 17\t Org: 8191\tVoice [\r\n", true, MptCallType::Voice, true},
        {"data", gen::MptGtc(0x7f, 8191, 0x3ff, 5, true),
         "GTC Channel 0x3ff\tCH: 1023\t Prefix: 0x7f\t Tar: 8191\t Org: 5\t", true, MptCallType::Data, false},
        {"channel 0", gen::MptGtc(1, 2, 0, 3, false), "GTC Channel 0x0\tCH: 0\t Prefix: 0x1\t Tar: 2\t Org: 3\t",
         false, MptCallType::Unknown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string voiceBefore = Voice();
        const int countBefore = table.Count();
        Slot(c.codeword);
        EXPECT_EQ(dec.AssignmentText(), c.assignmentText);
        const std::string& text = dec.CodewordText();
        // A data call adds "Data " before the codeword text's last line end.
        const std::string tail = c.type == MptCallType::Data ? "Data \r\n" : "\r\n";
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        EXPECT_EQ(text.find("Data "), c.type == MptCallType::Data ? text.size() - tail.size() : std::string::npos);
        EXPECT_EQ(Voice(), c.voiceLine ? voiceBefore + c.assignmentText : voiceBefore);
        const auto rows = Changed();
        ASSERT_EQ(rows.size(), c.entry ? 1u : 0u);
        EXPECT_EQ(table.Count(), countBefore + (c.entry ? 1 : 0));
        if (c.entry) {
            EXPECT_EQ(rows[0].record.callType, c.type);
        }
    }
}

TEST_F(DecoderTest, ClearReportsTheFullChannelAndWritesOnlyWithSaveOutput) {
    Slot(gen::MptClear(0x1ff, 0x5));
    const std::string clear = std::string("CLEAR CHAN: 0x1ff Control:0x5 ") + kFixedTimeText + "\n";
    EXPECT_EQ(dec.CodewordText().substr(dec.CodewordText().size() - clear.size() - 7), clear + "[END \r\n");
    EXPECT_EQ(dec.AssignmentText(), clear + "\r\n");
    ASSERT_EQ(notify.channelInfo.size(), 1u);
    EXPECT_EQ(notify.channelInfo[0], std::make_pair(511, 5));
    EXPECT_FALSE(FileExists(VoicePath()));
    EXPECT_FALSE(FileExists(DecodedPath()));
    EXPECT_EQ(table.Count(), 0);

    dec.SetSaveOutput(true);
    Slot(gen::MptClear(0x3ff, 0x3fe));
    const std::string line = std::string("CLEAR CHAN: 0x3ff Control:0x3fe ") + kFixedTimeText;
    EXPECT_EQ(Voice(), line + "\r\n\r\n");
    // The CLEAR codeword's text: CAT 0, TYPE 3, FUNC 2 gives the clear-down text first.
    EXPECT_EQ(Decoded(), kCcscText + "Clear-Down Message\r\n\r\n" + line + "\r\n[END \r\n");
    ASSERT_EQ(notify.channelInfo.size(), 2u);
    EXPECT_EQ(notify.channelInfo[1], std::make_pair(1023, 1022));
}

TEST_F(DecoderTest, SaveOutputWritesEveryCodewordTextVoiceLinesAlways) {
    dec.SetSaveOutput(true);
    Slot(gen::MptAloha(0, 0, 1));
    Slot(gen::MptGtc(0x55, 1001, 0x1ff, 2002, false));
    // The GTC's own fields give CAT 1, TYPE 3 in bits 23-27: no category text.
    EXPECT_EQ(Decoded(), kCcscText + "ALOHA \t| Messages invited, except RQD\r\n\r\n" + kCcscText + "\r\n");
    EXPECT_EQ(Voice(), "GTC Channel 0x1ff\tCH: 511\t Prefix: 0x55\t Tar: 1001\t Org: 2002\tVoice [\r\n");
    dec.SetSaveOutput(false);
    Slot(gen::MptAloha(0, 0, 1));
    Slot(gen::MptGtc(1, 2, 3, 4, false));
    EXPECT_EQ(Decoded(), kCcscText + "ALOHA \t| Messages invited, except RQD\r\n\r\n" + kCcscText + "\r\n");
    EXPECT_EQ(Voice(), "GTC Channel 0x1ff\tCH: 511\t Prefix: 0x55\t Tar: 1001\t Org: 2002\tVoice [\r\n"
                       "GTC Channel 0x3\tCH: 3\t Prefix: 0x1\t Tar: 2\t Org: 4\tVoice [\r\n");
}

TEST_F(DecoderTest, SystemCodewordTexts) {
    Codeword(gen::MptSystemCodeword(kSys, gen::kMptSync));
    EXPECT_EQ(dec.CodewordText(), kCcscText);
    EXPECT_EQ(dec.State(), CMptDecoder::RxState::Collecting);
    Codeword(gen::MptAloha(0, 0, 0));
    EXPECT_EQ(dec.State(), CMptDecoder::RxState::Hunting);
    Codeword(gen::MptSystemCodeword(0x7ff0, gen::kMptSynt));
    EXPECT_EQ(dec.CodewordText(), "DCSC | Data Channel System Codeword \r\nSYS 0x7ff0 \r\n\r\n");
}

TEST_F(DecoderTest, CategoryTexts) {
    struct Case {
        std::uint64_t codeword;
        std::string text;
    };
    auto msg = [](int cat, int type, int func) { return gen::MptAddressMessage(0x12, 0x345, cat, type, func); };
    auto bcast = [](int sysdef) { return gen::MptBcast(sysdef, 0x1234); };
    const std::string ack = " Prefix: 0x12 \r\n Ident1: 0x345 \r\n\r\n";
    const Case cases[] = {
        {msg(0, 0, 0), "ALOHA \t| General  single codeword message invited\r\n\r\n"},
        {msg(0, 0, 1), "ALOHA \t| Messages invited, except RQD\r\n\r\n"},
        {msg(0, 0, 2), "ALOHA \t| Messages invited, except RQS\r\n\r\n"},
        {msg(0, 0, 3), "ALOHA \t| Emergency requests (RQE) only invited\r\n\r\n"},
        {msg(0, 0, 4), "ALOHA \t| Registration (RQR) or emergency requests (RQE) invited\r\n\r\n"},
        {msg(0, 0, 5), "ALOHA \t| Messages invited, except RQR\r\n\r\n"},
        {msg(0, 0, 6), "ALOHA \t| Fall-back mode\r\n\r\n"},
        {msg(0, 0, 7), "ALOHA \t| \r\n\r\n"},
        {msg(0, 1, 0), "ACK \r\nK General " + ack},
        {msg(0, 1, 1), "ACK \r\nI Intermediate " + ack},
        {msg(0, 1, 2), "ACK \r\nQ Call Queued" + ack},
        {msg(0, 1, 3), "ACK \r\nX Message rejected " + ack},
        {msg(0, 1, 4), "ACK \r\nV Called unit unavailable " + ack},
        {msg(0, 1, 5), "ACK \r\nE ** EMERGENCY CALL **" + ack},
        {msg(0, 1, 6), "ACK \r\nT Try on given address " + ack},
        {msg(0, 1, 7), "ACK \r\nB Call Back or Negative " + ack},
        {msg(0, 2, 0), "REQ / AHOY  \r\nRequest Simple call\r\n\r\n"},
        {msg(0, 2, 1), "REQ / AHOY  \r\nAvailable for customization\r\n\r\n"},
        {msg(0, 2, 2), "REQ / AHOY  \r\nRequest call cancel / abort transaction\r\n\r\n"},
        {msg(0, 2, 3), "REQ / AHOY  \r\nRequest call diversion\r\n\r\n"},
        {msg(0, 2, 4), "REQ / AHOY  \r\nRequest emergency call\r\n\r\n"},
        {msg(0, 2, 5), "REQ / AHOY  \r\nRequest to register\r\n\r\n"},
        {msg(0, 2, 6), "REQ / AHOY  \r\nRequest status transaction\r\n\r\n"},
        {msg(0, 2, 7), "REQ / AHOY  \r\nRequest to send short data message \r\n\r\n"},
        {msg(0, 3, 0), "Mark\r\n\r\n"},
        {msg(0, 3, 1), "Call Maintenance Message - MAINT \r\n\r\n"},
        {msg(0, 3, 2), "Clear-Down Message\r\n\r\n"},
        {msg(0, 3, 3), " Move to Control Channel - MOVE \r\n\r\n"},
        {msg(0, 3, 5), "Reserved\r\n\r\n"},
        {msg(0, 3, 6), "Reserved\r\n\r\n"},
        {msg(0, 3, 7), "Reserved\r\n\r\n"},
        {bcast(0), "BCAST \t| Announce control channel\r\n\r\n"},
        {bcast(1), "BCAST \t| Withdraw control channel\r\n\r\n"},
        {bcast(2), "BCAST \t| Specify call maintenance parameters \r\n\r\n"},
        {bcast(3), "BCAST \t| Specify registration parameters\r\n\r\n"},
        {bcast(4), "BCAST \t| Broadcast adjacent site control channel numbe\r\n\r\n"},
        {bcast(5), "BCAST \t| Vote now advice\r\n\r\n"},
        {bcast(6), "BCAST \t| Reserved for future us\r\n\r\n"},
        {bcast(15), "BCAST \t| Reserved for future us\r\n\r\n"},
        {bcast(16), "BCAST \t| Spare for customisation of service\r\n\r\n"},
        {bcast(31), "BCAST \t| Spare for customisation of service\r\n\r\n"},
        {msg(1, 0, 3), "Single Address Message \r\n"},
        {msg(1, 1, 0), "Sort Data Message \r\n"},
        {msg(1, 2, 0), ""},
        {msg(2, 0, 0), ""},
        {msg(7, 3, 7), ""},
    };
    for (const Case& c : cases) {
        Slot(c.codeword);
        EXPECT_EQ(dec.CodewordText(), c.text) << std::hex << c.codeword;
        EXPECT_EQ(dec.AssignmentText(), "");
    }
    EXPECT_EQ(table.Count(), 0);
    EXPECT_TRUE(notify.channelInfo.empty());
}

TEST_F(DecoderTest, NetworkIdIsPostedOncePerNewSystemIdentity) {
    for (int sys : {0x1234, 0x1234, 0x0001, 0x0001, 0x1234, 0x0000}) Slot(gen::MptAloha(0, 0, 0), sys);
    EXPECT_EQ(notify.netIds, (std::vector<int>{0x1234, 0x0001, 0x1234, 0x0000}));
    EXPECT_EQ(dec.NetworkId(), 0);
}

TEST_F(DecoderTest, The1001stAssignmentReplacesEntry0) {
    for (int i = 0; i < 1001; ++i) Slot(gen::MptGtc(0, i, 1 + i % 1000, 7, true));
    EXPECT_EQ(table.Count(), 1);
    const auto rows = Changed();
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows[0].index, 0);
    EXPECT_EQ(rows[0].record.to, 1000);  // the 1001st
    EXPECT_EQ(rows[0].record.channel, 1);
    EXPECT_EQ(rows[999].record.to, 999);
    Slot(gen::MptGtc(0, 4242, 9, 7, true));
    const auto next = Changed();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].index, 1);
    EXPECT_EQ(next[0].record.to, 4242);
}

TEST_F(DecoderTest, CorrectedCodewordsAreDecoded) {
    const std::uint64_t gtc = gen::MptGtc(0x55, 1001, 0x1ff, 2002, false);
    Codeword(gen::MptFlipBits(gen::MptSystemCodeword(kSys), {20}));
    Codeword(gen::MptFlipBits(gtc, {30, 31}));
    EXPECT_EQ(dec.AssignmentText(), "GTC Channel 0x1ff\tCH: 511\t Prefix: 0x55\t Tar: 1001\t Org: 2002\tVoice [\r\n");
    EXPECT_EQ(notify.netIds, std::vector<int>{kSys});
    EXPECT_EQ(table.Count(), 1);
}

TEST_F(DecoderTest, UncorrectableAddressCodewordIsDroppedAndHuntingGoesOn) {
    const std::uint64_t gtc = gen::MptGtc(0x55, 1001, 0x1ff, 2002, false);
    Slot(gen::MptFlipBits(gtc, {5, 9}));
    EXPECT_EQ(dec.CodewordText(), "");
    EXPECT_EQ(dec.AssignmentText(), "");
    EXPECT_EQ(dec.State(), CMptDecoder::RxState::Hunting);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(FileExists(VoicePath()));
    Slot(gtc);
    EXPECT_EQ(table.Count(), 1);
}

TEST_F(DecoderTest, FailedSystemCodewordGivesNoSyncButItsCodewordIsStillDecoded) {
    dec.SetSaveOutput(true);
    // Three errors in the SYS field: the pattern is met, the check fails.
    Codeword(gen::MptFlipBits(gen::MptSystemCodeword(kSys), {3, 7, 12}));
    EXPECT_EQ(dec.CodewordText(), "");
    EXPECT_EQ(table.CopyStatus().sync.View(), "No Sync");
    EXPECT_TRUE(notify.netIds.empty());
    EXPECT_EQ(dec.State(), CMptDecoder::RxState::Collecting);
    Codeword(gen::MptGtc(0x55, 1001, 0x1ff, 2002, false));
    EXPECT_EQ(table.Count(), 1);
    // Collecting shows "Sync" on every bit.
    EXPECT_EQ(table.CopyStatus().sync.View(), "Sync");
    EXPECT_EQ(Decoded(), "\r\n");
}

TEST_F(DecoderTest, SyncTextTurnsToNoSyncAfter1800BitsWithoutAPattern) {
    EXPECT_EQ(table.CopyStatus().sync.View(), "No Sync");
    EXPECT_EQ(table.CopyStatus().voice.View(), "No Voice");
    Slot(gen::MptAloha(0, 0, 0));
    EXPECT_EQ(table.CopyStatus().sync.View(), "Sync");
    // All-zero bits never form a pattern. The counter shows "No Sync" on the hunted bit after it
    // has passed 1800.
    for (int i = 0; i < 1801; ++i) dec.HandleBit(0);
    EXPECT_EQ(table.CopyStatus().sync.View(), "Sync");
    dec.HandleBit(0);
    EXPECT_EQ(table.CopyStatus().sync.View(), "No Sync");
}

TEST_F(DecoderTest, LogFilesDefaultToTheParentOfTheWorkingFolder) {
    CMptDecoder plain;
    MptCallTable own;
    plain.SetCallTable(&own);
    plain.SetClock(&clock);
    ASSERT_EQ(plain.Init(12000.0), 1);
    plain.SetSaveOutput(true);
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::create_directories(dir.Path() / "work");
    std::filesystem::current_path(dir.Path() / "work");
    for (int b : gen::MptBits(gen::MptSystemCodeword(kSys))) plain.HandleBit(b);
    for (int b : gen::MptBits(gen::MptGtc(0x55, 1001, 0x1ff, 2002, false))) plain.HandleBit(b);
    std::filesystem::current_path(old);
    EXPECT_EQ(ReadBytes(dir.File("mptVoiceOut.txt")),
              "GTC Channel 0x1ff\tCH: 511\t Prefix: 0x55\t Tar: 1001\t Org: 2002\tVoice [\r\n");
    EXPECT_EQ(ReadBytes(dir.File("mptDecOut.txt")), kCcscText + "\r\n");
    EXPECT_FALSE(FileExists(dir.File("work/mptVoiceOut.txt")));
}

TEST_F(DecoderTest, AnUnwritableLogIsSkipped) {
    MptOutputFiles files;
    files.decoded = dir.File("missing/mptDecOut.txt");
    files.voice = dir.File("missing/mptVoiceOut.txt");
    dec.SetOutputFiles(files);
    dec.SetSaveOutput(true);
    Slot(gen::MptGtc(0x55, 1001, 0x1ff, 2002, false));
    EXPECT_EQ(table.Count(), 1);
    Slot(gen::MptGtc(0x55, 1002, 0x1fe, 2003, false));
    EXPECT_EQ(table.Count(), 2);
}

}  // namespace
