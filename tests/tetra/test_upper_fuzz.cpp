// Random input through the upper layers: random MAC blocks on every channel, random TL-SDUs behind
// valid MAC-RESOURCE headers for each call-control, MLE and short-data handler, and a random bit
// stream and a generated downlink with random signalling through the whole decoder. Run under
// ASan and UBSan these show that no input reads or writes out of bounds; here they also check that
// every event record stays within its limits.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "decoders/tetra/tetra_decoder.h"
#include "tests/gen/tetra_burst.h"
#include "tests/gen/tetra_upper.h"

namespace {

class CheckingEvents : public ITetraEventSink {
public:
    void Send(const char* data, int length) override {
        ASSERT_GT(length, 0);
        ASSERT_LE(length, kTetraEventTextBytes);
        ASSERT_EQ(data[length - 1], '\0') << "every record ends in a zero byte";
        ++count;
    }
    long count = 0;
};

class CountingLog : public ITetraLog, public ITetraTrafficLog {
public:
    void Write(const char* text) override { bytes += static_cast<long>(std::strlen(text)); }
    void Traffic(const char* text) override { bytes += static_cast<long>(std::strlen(text)); }
    long bytes = 0;
};

gen::TetraBits RandomBits(std::mt19937_64& rng, std::size_t n) {
    gen::TetraBits b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng() & 1u);
    return b;
}

struct Rig {
    Rig() {
        std::memset(&mac, 0, sizeof(mac));
        upper.SetSinks({&log, &log, &events, &table});
    }
    void Block(const gen::TetraBits& bits, std::uint32_t lchan, unsigned fn, unsigned tn) {
        tetra_tmvsap_prim* prim = alloc_tmvsap_prim();
        ASSERT_NE(prim, nullptr);
        const std::size_t n = bits.size() < kTetraMsgDataBytes ? bits.size() : kTetraMsgDataBytes;
        std::memcpy(msgb_push(prim->msg, static_cast<std::uint32_t>(n)), bits.data(), n);
        prim->lchan = lchan;
        prim->crc_ok = 1;
        prim->tdma_time = {tn, fn, 1, 0};
        upper.Primitive(prim, &mac);
    }
    tetra_mac_state mac;
    CountingLog log;
    CheckingEvents events;
    TetraCallTable table;
    CTetraUpperMac upper;
};

TEST(TetraUpperFuzz, RandomBlocksOnEveryChannel) {
    std::mt19937_64 rng(20240601);
    Rig rig;
    const std::uint32_t lchans[] = {kTetraLchanAach, kTetraLchanSchF, kTetraLchanUnknown, kTetraLchanBnch,
                                    kTetraLchanBsch, kTetraLchanStch};
    const std::size_t sizes[] = {14, 268, 124, 124, 60, 124};
    constexpr int kBlocks = 500000;
    for (int i = 0; i < kBlocks; ++i) {
        const int k = static_cast<int>(rng() % 6);
        rig.Block(RandomBits(rng, sizes[k]), lchans[k], 1 + static_cast<unsigned>(rng() % 18),
                  1 + static_cast<unsigned>(rng() % 4));
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(rig.log.bytes, 0);
}

TEST(TetraUpperFuzz, RandomTlSdusBehindValidHeadersReachEveryHandler) {
    std::mt19937_64 rng(7);
    Rig rig;
    // (discriminator, PDU type bits, type width): the handlers with their own decoders.
    struct Target {
        unsigned pdisc, type;
        int width;
    };
    const Target targets[] = {{2, 7, 5}, {2, 2, 5}, {2, 11, 5}, {2, 6, 5}, {2, 15, 5}, {5, 2, 3}, {4, 4, 4}, {1, 5, 4}};
    constexpr int kSdus = 500000;
    for (int i = 0; i < kSdus; ++i) {
        const Target& t = targets[rng() % 8];
        gen::TetraBitWriter w;
        w.Put(t.pdisc, 3);
        w.Put(t.type, t.width);
        gen::TetraBits tail = RandomBits(rng, rng() % 240);
        if (t.pdisc == 2 && t.type == 15 && tail.size() > 40 && (rng() & 1u)) {
            // Short data with user-defined data 4 and a random protocol identifier of the decoded ones.
            static const unsigned kPids[] = {2, 3, 9, 10, 130, 131, 137, 200};
            for (int b = 0; b < 2; ++b) tail[static_cast<std::size_t>(b)] = 0;
            tail[2] = 0;  // CPTI 1
            tail[3] = 1;
            const std::size_t p = 2 + 24;
            if (p + 21 < tail.size()) {
                tail[p] = tail[p + 1] = 1;
                const unsigned pid = kPids[rng() % 8];
                for (int b = 0; b < 8; ++b) tail[p + 13 + static_cast<std::size_t>(b)] = (pid >> (7 - b)) & 1u;
            }
        }
        w.Append(tail);
        gen::TetraGenMacResource r;
        r.addressType = 1 + static_cast<unsigned>(rng() % 7);
        r.ssi = static_cast<unsigned>(rng() & 0xFFFFFF);
        r.usageMarker = static_cast<unsigned>(rng() & 63);
        const gen::TetraBits pdu = gen::BuildMacResource(r, gen::LlcBlUdata(w.Bits()));
        rig.Block(gen::TetraFillBlock(pdu, pdu.size() > 268 ? static_cast<int>(pdu.size()) : 268), kTetraLchanSchF, 5, 2);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(rig.events.count, 0);
}

TEST(TetraUpperFuzz, RandomStreamAndRandomSignallingThroughTheDecoder) {
    std::mt19937_64 rng(99);
    CTetraDecoder dec;
    ASSERT_EQ(dec.Init(), 1);
    CountingLog log;
    CheckingEvents events;
    TetraCallTable table;
    dec.SetLog(&log);
    dec.SetTrafficLog(&log);
    dec.SetEventSink(&events);
    dec.SetCallTable(&table);
    const gen::TetraBits noise = RandomBits(rng, 1000000);
    dec.BurstSyncIn(noise.data(), static_cast<int>(noise.size()));
    gen::TetraCellConfig cell;
    for (unsigned fn = 1; fn <= 17; ++fn)
        for (unsigned tn = 2; tn <= 4; ++tn) cell.signalling.push_back({{tn, fn, 1}, RandomBits(rng, 268)});
    const gen::TetraBits downlink = gen::TetraBuildDownlink(cell, {1, 18, 60}, 4 + 72);
    dec.BurstSyncIn(downlink.data(), static_cast<int>(downlink.size()));
    EXPECT_STREQ(dec.SyncText(), "Sync");
    EXPECT_GT(log.bytes, 0);
}

}  // namespace
