#pragma once
// Drives the upper MAC with hand-made primitives (type-1 bits as the lower MAC would hand them)
// and records what reaches the logs, the event lines and the call table.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "decoders/tetra/tetra_upper_mac.h"
#include "tests/gen/tetra_pdu.h"
#include "tests/tetra/tetra_recorders.h"

namespace tetra_test {

class RecordingTraffic : public ITetraTrafficLog {
public:
    void Traffic(const char* text) override { text_ += text; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

class RecordingEvents : public ITetraEventSink {
public:
    void Send(const char* data, int length) override { records.emplace_back(data, data + length); }
    // The text of each record (up to its first zero byte).
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& r : records) out.emplace_back(r.c_str());
        return out;
    }
    bool Has(const std::string& text) const {
        for (const auto& r : records)
            if (std::string(r.c_str()) == text) return true;
        return false;
    }
    std::vector<std::string> records;
};

struct UpperRig {
    UpperRig() {
        std::memset(&mac, 0, sizeof(mac));
        upper.SetSinks({&log, &traffic, &events, &table});
    }
    // One block on the channel at the time, CRC good unless told.
    void Block(const gen::TetraBits& bits, std::uint32_t lchan = kTetraLchanSchF, tetra_tdma_time time = {2, 5, 1, 0},
               int crcOk = 1) {
        tetra_tmvsap_prim* prim = alloc_tmvsap_prim();
        ASSERT_NE(prim, nullptr);
        if (std::uint8_t* at = msgb_push(prim->msg, static_cast<std::uint32_t>(bits.size())))
            std::memcpy(at, bits.data(), bits.size());
        prim->lchan = lchan;
        prim->crc_ok = crcOk;
        prim->tdma_time = time;
        upper.Primitive(prim, &mac);
    }
    tetra_mac_state mac;
    RecordingLog log;
    RecordingTraffic traffic;
    RecordingEvents events;
    TetraCallTable table;
    CTetraUpperMac upper;
};

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace tetra_test
