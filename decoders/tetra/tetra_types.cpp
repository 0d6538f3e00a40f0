#include "decoders/tetra/tetra_types.h"

#include <talloc.h>

const char* tetra_lchan_name(std::uint32_t lchan) {
    static const char* const kNames[] = {"UNKNOWN", "SCH/F",    "SCH/HD", "SCH/HU", "STCH", "SCH-P8/F",
                                         "SCH-P8/HD", "SCH-P8/HU", "AACH",   "TCH",    "BSCH", "BNCH"};
    return lchan < sizeof(kNames) / sizeof(kNames[0]) ? kNames[lchan] : "unknown";
}

tetra_tmvsap_prim* alloc_tmvsap_prim() {
    auto* prim = static_cast<tetra_tmvsap_prim*>(talloc_zero_size(nullptr, sizeof(tetra_tmvsap_prim)));
    if (!prim) return nullptr;
    talloc_set_name_const(prim, "struct tetra_tmvsap_prim");
    auto* msg = static_cast<tetra_msgb*>(talloc_zero_size(prim, sizeof(tetra_msgb)));
    if (!msg) {
        talloc_free(prim);
        return nullptr;
    }
    talloc_set_name_const(msg, "tmvsap_prim");
    msg->tailroom = kTetraMsgDataBytes;
    msg->head = msg->buffer;
    msg->data = msg->buffer;
    // Head, data and tail coincide while the buffer is empty; later pushes keep len + tailroom at
    // 412.
    msg->tail = msg->buffer;
    prim->sap = kTetraSapTmv;
    prim->type = kTetraPrimUnitdataIndication;
    prim->msg = msg;
    return prim;
}

std::uint8_t* msgb_push(tetra_msgb* msg, std::uint32_t count) {
    // After a push of 268 bytes 144 remain, so a second such push is refused.
    if (!msg || count > msg->tailroom) return nullptr;
    std::uint8_t* at = msg->tail;
    msg->tail += count;
    msg->len += count;
    msg->tailroom -= count;
    return at;
}
