// The rows the one-second refresh hands to the lists, built from the decoders' records: which
// record field goes to which row field, with the values the list rules expect.
#pragma once

#include "decoders/acars/acars_message_table.h"
#include "decoders/adsb/adsb_aircraft_table.h"
#include "decoders/digivoice/dmr_call_table.h"
#include "decoders/mpt1327/mpt_call_table.h"
#include "decoders/paging/pocsag_message_table.h"
#include "decoders/tetra/tetra_call_table.h"
#include "ui/mode_list_rows.h"

namespace app {

// A call not yet shown. The released value is the disconnect cause, the voice id the usage marker.
TetraRow TetraRowOf(const TetraCallRecord& record);
// A call already shown: its TxGranted cell keeps what it shows.
TetraRow TetraUpdateRowOf(const TetraCallRecord& record);
// baseMHz: the frequency of channel 0; networkId: the last network identity heard.
MptRow MptRowOf(const MptCallRecord& record, double baseMHz, int networkId);
DmrRow DmrRowOf(const DmrCallRecord& record);
AcarsRow AcarsRowOf(const AcarsMessageRecord& record);
PocsagRow PocsagRowOf(const PocsagMessageRecord& record);
AdsbRow AdsbRowOf(const AdsbAircraftRecord& record);

// One line of "adsb-interactive.txt" for the aircraft, ending with "\n" (written as CR LF): ten
// tab-separated fields. Tabs, CR, LF and backslashes in the texts from the air are written as \t,
// \r, \n and \\ so that they can never split a field or a line.
std::string AdsbInteractiveLine(const AdsbRow& row);
inline constexpr const char* kAdsbInteractiveFile = "adsb-interactive.txt";

}  // namespace app
