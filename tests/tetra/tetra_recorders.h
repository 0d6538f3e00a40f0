#pragma once
// Recording fakes behind the lower MAC's hand-off interfaces: what reached the upper MAC, the speech
// path and the decoder log.

#include <cstdint>
#include <string>
#include <vector>

#include <talloc.h>

#include "decoders/tetra/tetra_sinks.h"

namespace tetra_test {

struct RecordedPrim {
    int sap = 0;
    int type = 0;
    std::uint32_t lchan = 0;
    int crcOk = 0;
    std::uint32_t scramblingCode = 0;
    tetra_tdma_time time{};
    std::vector<std::uint8_t> bits;  // the message buffer's bytes
    std::string primName;
    std::string msgName;
    bool msgIsChild = false;
};

// Records every primitive and frees it, as the upper MAC must. With followUsage it also plays the
// upper MAC's part of setting the downlink usage marker from an ACCESS-ASSIGN of frames 1..17
// with a header that carries it (01, 10, 11).
class RecordingUpperMac : public ITetraUpperMac {
public:
    explicit RecordingUpperMac(bool followUsage = false) : followUsage_(followUsage) {}
    void Primitive(tetra_tmvsap_prim* prim, tetra_mac_state* mac) override {
        RecordedPrim r;
        r.sap = prim->sap;
        r.type = prim->type;
        r.lchan = prim->lchan;
        r.crcOk = prim->crc_ok;
        r.scramblingCode = prim->scrambling_code;
        r.time = prim->tdma_time;
        if (prim->msg) {
            r.bits.assign(prim->msg->data, prim->msg->data + prim->msg->len);
            r.msgName = talloc_get_name(prim->msg);
            r.msgIsChild = talloc_parent(prim->msg) == prim;
        }
        r.primName = talloc_get_name(prim);
        if (followUsage_ && prim->lchan == kTetraLchanAach && r.bits.size() == 14) {
            unsigned header = (r.bits[0] << 1) | r.bits[1];
            unsigned field1 = 0;
            for (int i = 2; i < 8; ++i) field1 = (field1 << 1) | r.bits[static_cast<std::size_t>(i)];
            if (header != 0 && prim->tdma_time.fn != 18) mac->dl_usage = field1 >= 4 ? static_cast<int>(field1) : 0;
            else mac->dl_usage = 0;
        }
        prims.push_back(std::move(r));
        talloc_free(prim);
    }
    std::vector<RecordedPrim> prims;

private:
    bool followUsage_;
};

class RecordingSpeechPath : public ITetraSpeechPath {
public:
    struct Block {
        std::vector<std::uint8_t> bits;
        int usage;
    };
    void TrafficBlock(const std::uint8_t* bits, int count, int usageMarker) override {
        blocks.push_back({std::vector<std::uint8_t>(bits, bits + count), usageMarker});
    }
    std::vector<Block> blocks;
};

class RecordingLog : public ITetraLog {
public:
    void Write(const char* text) override { text_ += text; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace tetra_test
