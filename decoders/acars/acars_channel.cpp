#include "decoders/acars/acars_channel.h"

AcarsChannel::AcarsChannel()
    : scatterX(std::make_unique<double[]>(kAcarsScatterCapacity)),
      scatterY(std::make_unique<double[]>(kAcarsScatterCapacity)) {}

AcarsChannel::~AcarsChannel() = default;

void AcarsChannel::DemodulateBlock(const double* samples, int count) { acars_demodulate_block(*this, samples, count); }

void acars_init_output(AcarsChannel& ch, AcarsMessageTable* table) {
    if (!table) {
        if (!ch.ownTable) ch.ownTable = std::make_unique<AcarsMessageTable>();
        table = ch.ownTable.get();
    }
    ch.table = table;
}
