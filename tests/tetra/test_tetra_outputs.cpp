// The two log files and the event-line client: CR LF on disk, the "Save Output" switch, records on
// a loopback listener, a peer that never reads and a peer that goes away.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "decoders/tetra/tetra_decoder.h"
#include "decoders/tetra/tetra_event_client.h"
#include "decoders/tetra/tetra_log_files.h"
#include "tests/gen/tetra_burst.h"
#include "tests/gen/tetra_upper.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/temp_cwd.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(TetraLogFiles, TrafficAlwaysDecoderLogOnlyWhileSaveOutputIsOnBothCrLf) {
    TempDir dir;
    CTetraLogFiles files(dir.path() + "/");
    files.Traffic("\nCall identifier:1\n");
    files.Write("decoder line\n");
    EXPECT_EQ(ReadBytes(dir.File(kTetraTrafficLogFile)), "\r\nCall identifier:1\r\n");
    EXPECT_FALSE(FileExists(dir.File(kTetraDecoderLogFile)));
    files.SetSaveOutput(true);
    files.Write("decoder line\n");
    files.Write("more");
    EXPECT_EQ(ReadBytes(dir.File(kTetraDecoderLogFile)), "decoder line\r\nmore");
    files.SetSaveOutput(false);
    files.Write("not written\n");
    EXPECT_EQ(ReadBytes(dir.File(kTetraDecoderLogFile)), "decoder line\r\nmore");
}

// A generated downlink (bits, no modulation) with a D-SETUP in timeslot 2 of frame 3.
gen::TetraBits DownlinkWithSetup() {
    gen::TetraCellConfig cell;
    cell.nullFiller = true;
    gen::TetraGenMacResource r;
    r.addressType = 1;
    r.ssi = 3003;
    gen::TetraGenDSetup s;
    s.callId = 321;
    s.tempAddress = 9000;
    s.calling = gen::TetraGenParty{1, 4004, 0};
    cell.signalling.push_back({{2, 3, 1}, gen::TetraFillBlock(gen::BuildMacResource(r, gen::LlcBlUdata(gen::BuildDSetup(s))), 268)});
    gen::TetraBits bits = gen::TetraBuildDownlink(cell, {1, 18, 60}, 4 + 4 * 6);
    bits.resize(bits.size() + 600, 0);
    return bits;
}

TEST(TetraLogFiles, TheDecoderWritesTheTrafficLogInTheWorkingDirectory) {
    ScopedTempCwd cwd;
    TetraCallTable table;
    CTetraDecoder dec;
    ASSERT_EQ(dec.Init(), 1);
    dec.SetCallTable(&table);
    const gen::TetraBits bits = DownlinkWithSetup();
    dec.BurstSyncIn(bits.data(), static_cast<int>(bits.size()));
    EXPECT_EQ(ReadBytes(kTetraTrafficLogFile),
              "\r\nCall identifier:321  Call timeout:0  Hookmethod:0  Duplex:0\r\n"
              "Basicinfo:0x00  Txgrant:0  TXperm:0  Callprio:0\r\n"
              "NotificationID:0  Tempaddr:9000 CPTI:1  CallingSSI:4004  CallingExt:0\r\n");
    EXPECT_FALSE(FileExists(kTetraDecoderLogFile)) << "Save Output is off";
    std::vector<TetraCallTable::Row> rows;
    ASSERT_EQ(table.CopyChanged(rows), 1);
    EXPECT_EQ(rows[0].record.from, 3003);
    EXPECT_EQ(rows[0].record.to, 9000);

    CTetraDecoder saving;
    saving.Init();
    saving.SetSaveOutput(true);
    saving.BurstSyncIn(bits.data(), static_cast<int>(bits.size()));
    const std::string log = ReadBytes(kTetraDecoderLogFile);
    EXPECT_NE(log.find("TMV-UNITDATA.ind 01/03/2/000 SCH/F CRC=1 RESOURCE\r\nRESOURCE Encr=0"), std::string::npos);
    EXPECT_NE(log.find("Tempaddr:9000 CPTI:1"), std::string::npos);
    EXPECT_EQ(log.find("\n\n"), std::string::npos) << "every line break is CR LF";
}

TEST(TetraEventLineClient, EndpointForms) {
    struct Row {
        const char* endpoint;
        bool ok;
        const char* host;
        int port;
    };
    const Row rows[] = {{"127.0.0.1:7000", true, "127.0.0.1", 7000}, {"monitor-1.local:65535", true, "monitor-1.local", 65535},
                        {"127.0.0.1", false, "", 0},                {"127.0.0.1:0", false, "", 0},
                        {"127.0.0.1:65536", false, "", 0},          {":7000", false, "", 0},
                        {"host;rm:7000", false, "", 0},             {"h o:7000", false, "", 0},
                        {"127.0.0.1:70x", false, "", 0},            {"127.0.0.1:", false, "", 0}};
    for (const Row& r : rows) {
        std::string host;
        int port = 0;
        EXPECT_EQ(CTetraEventLineClient::ParseEndpoint(r.endpoint, &host, &port), r.ok) << r.endpoint;
        if (r.ok) {
            EXPECT_EQ(host, r.host);
            EXPECT_EQ(port, r.port);
        }
    }
}

TEST(TetraEventLineClient, ClosedClientDropsEverythingAtOnce) {
    CTetraEventLineClient client;
    EXPECT_FALSE(client.Open(""));
    EXPECT_FALSE(client.Open("not an endpoint"));
    EXPECT_FALSE(client.IsOpen());
    client.Send("TETMON_begin FUNC:X TETMON_end", 31);
    EXPECT_EQ(client.Dropped(), 0) << "nothing was even tried";
}

TEST(TetraEventLineClient, RecordsArriveWholeAndZeroFilled) {
    LoopbackListener listener(4096);
    CTetraEventLineClient client;
    ASSERT_TRUE(client.Open(listener.Endpoint()));
    ASSERT_TRUE(listener.Accept());
    TetraUpperSinks sinks;
    sinks.events = &client;
    const char* freq = "TETMON_begin FUNC:FREQINFO2 DLF:425006250 RX:0 TETMON_end";
    send_event_line(sinks, freq, kTetraEventFixedBytes);
    send_event_line(sinks, "TETMON_begin FUNC:SDS [0101] TETMON_end", kTetraEventTextPlusZero);
    const std::string got = listener.ReadUntil(128 + 40);
    ASSERT_EQ(got.size(), 128u + 40u);
    EXPECT_EQ(std::string(got.c_str()), freq);
    for (std::size_t i = std::strlen(freq); i < 128; ++i) ASSERT_EQ(got[i], '\0') << i;
    EXPECT_EQ(got.substr(128), std::string("TETMON_begin FUNC:SDS [0101] TETMON_end") + '\0');
}

TEST(TetraEventLineClient, PeerThatNeverReadsGetsWholeRecordsAndTheRestIsDropped) {
    LoopbackListener listener(4096);
    CTetraEventLineClient client;
    ASSERT_TRUE(client.Open(listener.Endpoint()));
    ASSERT_TRUE(listener.Accept());
    // Records of a length that does not divide the kernel's buffer sizes, so that the full socket
    // usually takes one of them only in part.
    constexpr int kRecord = 83;
    char record[kRecord] = {};
    // Until the socket buffers are full (they hold some megabytes at most).
    long sends = 0;
    for (; sends < 2000000 && client.Dropped() < 1000; ++sends) {
        std::memset(record, 0, sizeof(record));
        std::snprintf(record, sizeof(record), "TETMON_begin FUNC:N%ld TETMON_end", sends);
        client.Send(record, kRecord);
    }
    EXPECT_GT(client.Dropped(), 0) << "a full socket drops lines instead of waiting";
    EXPECT_TRUE(client.IsOpen());
    // The records the socket took, the one taken in part included.
    const std::size_t accepted = static_cast<std::size_t>(sends - client.Dropped()) * kRecord;
    // The peer reads what reached it: all of that but the rest of a record taken in part.
    ASSERT_GE(listener.ReadUntil(accepted - (kRecord - 1)).size(), accepted - (kRecord - 1));
    // With room again, the next line first completes that record and then goes whole. The room
    // appears once the kernel has seen the peer's reads: a line dropped meanwhile is sent again.
    std::memset(record, 0, sizeof(record));
    std::snprintf(record, sizeof(record), "TETMON_begin FUNC:LAST TETMON_end");
    for (int attempt = 0; attempt < 500; ++attempt) {
        const long before = client.Dropped();
        client.Send(record, kRecord);
        if (client.Dropped() == before) break;
        usleep(10000);
    }
    const std::string got = listener.ReadUntil(accepted + kRecord);
    ASSERT_EQ(got.size(), accepted + kRecord);
    // Whole records in order, with gaps where lines were dropped, and the last line after them.
    long last = -1;
    for (std::size_t at = 0; at + kRecord < got.size(); at += kRecord) {
        long n = -1;
        ASSERT_EQ(std::sscanf(got.c_str() + at, "TETMON_begin FUNC:N%ld TETMON_end", &n), 1) << at;
        EXPECT_GT(n, last);
        last = n;
        for (std::size_t i = at + std::strlen(got.c_str() + at); i < at + kRecord; ++i) ASSERT_EQ(got[i], '\0') << i;
    }
    EXPECT_EQ(std::string(got.c_str() + got.size() - kRecord), "TETMON_begin FUNC:LAST TETMON_end");
}

TEST(TetraEventLineClient, PeerThatClosesEndsTheConnectionWithoutSigpipe) {
    LoopbackListener listener(4096);
    CTetraEventLineClient client;
    ASSERT_TRUE(client.Open(listener.Endpoint()));
    ASSERT_TRUE(listener.Accept());
    listener.ClosePeer();
    for (int i = 0; i < 1000 && client.IsOpen(); ++i) {
        client.Send("TETMON_begin FUNC:X TETMON_end", 31);
        if (i % 100 == 99) usleep(1000);
    }
    EXPECT_FALSE(client.IsOpen()) << "the reset was noticed; the process is still here";
}

TEST(TetraEventLineClient, NoListenerNoConnection) {
    int port = 0;
    {
        LoopbackListener gone;
        port = gone.Port();
    }
    CTetraEventLineClient client;
    EXPECT_FALSE(client.Open("127.0.0.1:" + std::to_string(port)));
    EXPECT_FALSE(client.IsOpen());
}

}  // namespace
