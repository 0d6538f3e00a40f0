#pragma once
// The TETRA decoder's state records, the lower MAC's block types and the primitive that carries
// one decoded block to the upper MAC. The records are allocated zero-filled by talloc, which runs
// no constructors: they stay trivially constructible.

#include <cstdint>
#include <type_traits>

// ---- TDMA time ------------------------------------------------------------------------------------
// Timeslot 1..4, frame 1..18, multiframe 1..60; the fourth count stays 0.
struct tetra_tdma_time {
    std::uint32_t tn;
    std::uint32_t fn;
    std::uint32_t mn;
    std::uint32_t hn;
};
inline constexpr std::uint32_t kTetraTimeslotsPerFrame = 4;
inline constexpr std::uint32_t kTetraFramesPerMultiframe = 18;  // the last one, frame 18, is the control frame
inline constexpr std::uint32_t kTetraMultiframesPerHyperframe = 60;

// ---- Receiver and MAC state -------------------------------------------------------------------------
inline constexpr int kTetraRxBufferBits = 4096;

enum TetraRxState : std::int32_t {
    kTetraRxHunting = 0,
    kTetraRxFound = 1,   // synchronisation training sequence seen; waiting for the next burst start
    kTetraRxLocked = 2,
};

// The decoded broadcast SYSINFO of the cell, as the MAC state keeps it.
struct tetra_sysinfo {
    std::uint32_t main_carrier;       // 12 bits
    std::uint32_t frequency_band;     // 4 bits
    std::uint32_t offset;             // 2-bit offset code
    std::uint32_t duplex_spacing;     // 3-bit code
    std::uint32_t reverse_operation;  // 1 bit
    std::uint32_t secondary_control;  // number of common secondary control channels, 2 bits
    std::uint32_t ms_tx_power_max;    // 3 bits
    std::uint32_t rx_level_access_min;  // 4 bits
    std::uint32_t access_parameter;   // 4 bits
    std::uint32_t downlink_timeout;   // 4 bits
    std::uint32_t cck_flag;           // 1: the 16 bits are a cipher key identifier, 0: the hyperframe
    std::uint32_t hyperframe_or_cck;  // 16 bits
    std::uint32_t location_area;      // 14 bits
    std::uint32_t subscriber_class;   // 16 bits
    std::uint32_t service_details;    // 12 bits
    std::uint32_t downlink_hz;
    std::uint32_t uplink_hz;          // 0 when the duplex spacing is undefined for the band
};

struct tetra_mac_state {
    std::uint32_t mcc;          // 10 bits
    std::uint32_t mnc;          // 14 bits
    std::uint32_t colour_code;  // 6 bits
    tetra_tdma_time time;       // of the block being decoded
    std::uint32_t scrambling_code;
    int dl_usage;               // current downlink usage marker (set by the upper MAC from the AACH)
    tetra_sysinfo sysinfo;      // of the latest SYSINFO (valid once have_sysinfo is 1)
    int have_sysinfo;
};

struct tetra_rx_state {
    std::int32_t state;             // TetraRxState
    std::uint32_t bit_count;        // bits held in bitbuf
    std::uint8_t bitbuf[kTetraRxBufferBits];  // one bit per byte, oldest first
    std::uint32_t bits_consumed;    // stream position of bitbuf[0]
    std::uint32_t next_burst_start; // stream position of the next burst
    tetra_mac_state* mac_state;
    // A hunting pass goes on where the previous one stopped: the start positions before hunt_next
    // (a stream position) hold no synchronisation training sequence. Valid while hunt_resumes is 1;
    // cleared when a hunt succeeds, so the next hunt begins with the whole buffer.
    std::uint32_t hunt_next;
    std::int32_t hunt_resumes;
};

// ---- Block types ------------------------------------------------------------------------------------
// type-5: received coded bits; type-2: decoded bits with CRC and tail; type-1: information bits.
enum TetraBlockType : int {
    kTetraBlockSb1 = 0,       // synchronisation block of a synchronisation burst
    kTetraBlockSyncNdb = 1,   // block 2 of a synchronisation burst
    kTetraBlockHalfNdb = 2,   // a half-slot block of a split normal burst
    kTetraBlockBroadcast = 3, // broadcast block (AACH), no channel coding beyond scrambling
    kTetraBlockFullSlot = 5,  // the full-slot block of a normal burst
};
inline constexpr int kTetraBlockTypeCount = 6;  // index 4 is unused

struct TetraBlockInfo {
    const char* name;
    int type5;
    int type2;
    int type1;
    int interleave;  // the block interleaver's a; 0: not interleaved
    bool crc;        // carries a 16-bit CRC
};
// Indexed by TetraBlockType; row 4 is empty (no burst produces it). Sizes in bits.
inline constexpr TetraBlockInfo kTetraBlockTable[kTetraBlockTypeCount] = {
    {"SB1", 120, 80, 60, 11, true},
    {"NDB", 216, 144, 124, 101, true},
    {"NDB", 216, 144, 124, 101, true},
    {"BBK", 30, 30, 14, 0, false},
    {"", 0, 0, 0, 0, false},
    {"SCH/F", 432, 288, 268, 103, true},
};
inline constexpr int kTetraMaxType5 = 432;
inline constexpr int kTetraMaxType2 = 288;
inline constexpr int kTetraTailBits = 4;

// ---- Logical channels ---------------------------------------------------------------------------------
enum TetraLogicalChannel : std::uint32_t {
    kTetraLchanUnknown = 0,
    kTetraLchanSchF = 1,
    kTetraLchanSchHd = 2,
    kTetraLchanSchHu = 3,
    kTetraLchanStch = 4,
    kTetraLchanSchP8F = 5,
    kTetraLchanSchP8Hd = 6,
    kTetraLchanSchP8Hu = 7,
    kTetraLchanAach = 8,
    kTetraLchanTch = 9,
    kTetraLchanBsch = 10,
    kTetraLchanBnch = 11,
};
// The channel's name for the decoder log; "unknown" past the table.
const char* tetra_lchan_name(std::uint32_t lchan);

// ---- Primitive to the upper MAC -----------------------------------------------------------------------
// The message buffer: the block's type-1 bits, one per byte, appended at the tail.
inline constexpr int kTetraMsgDataBytes = 412;
struct tetra_msgb {
    std::uint32_t len;
    std::uint32_t tailroom;
    std::uint8_t* head;
    std::uint8_t* data;
    std::uint8_t* tail;
    std::uint8_t buffer[kTetraMsgDataBytes];
};

inline constexpr int kTetraSapTmv = 1;
inline constexpr int kTetraPrimUnitdataIndication = 2;

struct tetra_tmvsap_prim {
    int sap;          // kTetraSapTmv
    int type;         // kTetraPrimUnitdataIndication
    tetra_msgb* msg;  // a talloc child of the primitive: freeing the primitive frees both
    std::uint32_t lchan;
    int crc_ok;       // 1 = good
    std::uint32_t scrambling_code;
    tetra_tdma_time tdma_time;
};

static_assert(std::is_trivially_default_constructible_v<tetra_rx_state>);
static_assert(std::is_trivially_default_constructible_v<tetra_tmvsap_prim>);
static_assert(std::is_trivially_default_constructible_v<tetra_msgb>);

// Allocates a zeroed primitive ("struct tetra_tmvsap_prim") under the null context with its zeroed
// message buffer ("tmvsap_prim") as a child; null when memory runs out.
tetra_tmvsap_prim* alloc_tmvsap_prim();
// Appends count bytes at the buffer's tail and returns where they begin; null (nothing appended)
// when fewer than count bytes of tail room remain.
std::uint8_t* msgb_push(tetra_msgb* msg, std::uint32_t count);
