#include "signal/decode/decode_work.h"

#include "signal/core/enum_table.h"

namespace {
using W = DecodeWorkType;
using F = DecodeFeed;
using N = NxdnSearch;

// Ring-3 values are the front ends' output (radians per sample, or an envelope); each decoder takes
// them at its own scale.
constexpr double kMptScale = 1.0 / 256.0;
constexpr double kWideFskScale = 32768.0 * 4.0;  // DMR and NXDN48
constexpr double kNarrowFskScale = 16384.0;      // NXDN96 and dPMR
constexpr double kAcarsScale = 4.0;
constexpr double kPagingScale = 64.0;

// One row per DecodeWorkType.
constexpr DecodeWorkInfo kWork[] = {
    {W::Idle, F::Nothing, 0.0, nullptr, nullptr, N::Unchanged},
    {W::Tetra, F::TetraBits, 1.0, nullptr, nullptr, N::Unchanged},
    {W::Mpt1327, F::Samples, kMptScale, &DecoderSet::mpt, nullptr, N::Unchanged},
    {W::Dmr, F::FskSamples, kWideFskScale, nullptr, &DecoderSet::dmr, N::Unchanged},
    {W::Acars, F::AcarsChunks, kAcarsScale, nullptr, nullptr, N::Unchanged},
    {W::Stanag4285, F::Placeholder, 0.0, nullptr, nullptr, N::Unchanged},
    {W::Pocsag, F::Samples, kPagingScale, &DecoderSet::paging, nullptr, N::Unchanged},
    {W::Nxdn48, F::FskSamples, kWideFskScale, nullptr, &DecoderSet::nxdn, N::Nxdn48},
    {W::Nxdn96, F::FskSamples, kNarrowFskScale, nullptr, &DecoderSet::nxdn, N::Nxdn96},
    {W::Dpmr, F::FskSamples, kNarrowFskScale, nullptr, &DecoderSet::dpmr, N::Unchanged},
};
static_assert(RowsInEnumOrder(kWork, &DecodeWorkInfo::work), "rows are indexed by DecodeWorkType");
}  // namespace

const DecodeWorkInfo& GetDecodeWorkInfo(DecodeWorkType work) { return RowOf(kWork, work); }
