#include "decoders/tetra/tetra_names.h"

#include <cstdio>

std::string lookup_name(const TetraValueName* table, int value) {
    for (const TetraValueName* e = table; e && e->name; ++e)
        if (e->value == value) return e->name;
    char miss[32];
    std::snprintf(miss, sizeof(miss), "unknown 0x%x", static_cast<unsigned>(value));
    return miss;
}

const TetraValueName kTetraMacPduTypeNames[] = {
    {0, "RESOURCE"}, {1, "FRAG/END"}, {2, "BROADCAST"}, {3, "SUPPLEMENTARY"}, {0, nullptr}};
const TetraValueName kTetraUsageNames[] = {
    {0, "Unallocated"}, {1, "Assigned control"}, {2, "Common control"}, {3, "Reserved"}, {0, nullptr}};
const TetraValueName kTetraAddressTypeNames[] = {{0, "Null PDU"},
                                                 {1, "SSI"},
                                                 {2, "Event Label"},
                                                 {3, "USSI (migrating MS un-exchanged)"},
                                                 {4, "SMI (management)"},
                                                 {5, "SSI + Event Label"},
                                                 {6, "SSI + Usage Marker"},
                                                 {7, "SMI + Event Label"},
                                                 {0, nullptr}};
const TetraValueName kTetraChanAllocTypeNames[] = {
    {0, "Replace"}, {1, "Additional"}, {2, "Quit and go"}, {3, "Replace + Slot1"}, {0, nullptr}};
// Bit masks of the 12-bit base station service details; bit 3 (8) has no name.
const TetraValueName kTetraServiceDetailNames[] = {{2048, "Registration mandatory"},
                                                   {1024, "De-registration mandatory"},
                                                   {512, "Priority cell"},
                                                   {256, "Cell never uses minimum mode"},
                                                   {128, "Migration supported"},
                                                   {64, "Normal mode"},
                                                   {32, "Voice service"},
                                                   {16, "Circuit data"},
                                                   {4, "SNDCP data"},
                                                   {2, "Air encryption"},
                                                   {1, "Advanced link"},
                                                   {0, nullptr}};
// The decoded LLC PDU codes (not the 4-bit air type).
const TetraValueName kTetraLlcPduNames[] = {
    {1, "BL-ADATA"},      {2, "BL-DATA"},   {3, "BL-UDATA"},   {4, "BL-ACK"},     {5, "AL-SETUP"},
    {6, "AL-DATA"},       {7, "AL-FINAL"},  {8, "AL-UDATA"},   {9, "AL-UFINAL"},  {10, "AL-ACK"},
    {11, "AL-RNR"},       {12, "AL-RECONNECT"}, {13, "AL-DISC"}, {14, "ALX-DATA"}, {15, "ALX-FINAL"},
    {16, "ALX-UDATA"},    {17, "ALX-UFINAL"}, {18, "ALX-ACK"},  {19, "ALX-RNR"},   {0, nullptr}};

const TetraValueName kTetraMleDiscriminatorNames[] = {{1, "MM"},  {2, "CMCE"}, {4, "SNDCP"}, {5, "MLE"},
                                                      {6, "MGMT"}, {7, "TEST"}, {0, nullptr}};
const TetraValueName kTetraMlePduNames[] = {{0, "D-NEW CELL"},
                                            {1, "D-PREPARE FAIL"},
                                            {2, "D-NWRK BROADCAST"},
                                            {3, "D-NWRK BROADCAST EXT"},
                                            {4, "D-RESTORE ACK"},
                                            {5, "D-RESTORE FAIL"},
                                            {6, "D-CHANNEL RESPONSE"},
                                            {0, nullptr}};
const TetraValueName kTetraMmPduNames[] = {{0, "D-OTAR"},
                                           {1, "D-AUTHENTICATION"},
                                           {2, "D-CK CHANGE DEMAND"},
                                           {3, "D-DISABLE"},
                                           {4, "D-ENABLE"},
                                           {5, "D-LOCATION UPDATE ACCEPT"},
                                           {6, "D-LOCATION UPDATE COMMAND"},
                                           {7, "D-LOCATION UPDATE REJECT"},
                                           {9, "D-LOCATION UPDATE PROCEEDING"},
                                           {10, "D-ATTACH/DETACH GROUP ID"},
                                           {11, "D-ATTACH/DETACH GROUP ID ACK"},
                                           {12, "D-MM STATUS"},
                                           {15, "MM PDU/FUNCTION NOT SUPPORTED"},
                                           {0, nullptr}};
const TetraValueName kTetraCmcePduNames[] = {
    {0, "D-ALERT"},       {1, "D-CALL PROCEEDING"}, {2, "D-CONNECT"},        {3, "D-CONNECT ACK"},
    {4, "D-DISCONNECT"},  {5, "D-INFO"},            {6, "D-RELEASE"},        {7, "D-SETUP"},
    {8, "D-STATUS"},      {9, "D-TX CEASED"},       {10, "D-TX CONTINUE"},   {11, "D-TX GRANTED"},
    {12, "D-TX WAIT"},    {13, "D-TX INTERRUPT"},   {14, "D-TX CALL RESTORE"}, {15, "D-SDS DATA"},
    {16, "D-FACILITY"},   {0, nullptr}};
const TetraValueName kTetraSndcpPduNames[] = {{0, "SN-ACTIVATE PDP ACCEPT"},
                                              {1, "SN-DEACTIVATE PDP ACCEPT"},
                                              {2, "SN-DEACTIVATE PDP DEMAND"},
                                              {3, "SN-ACTIVATE PDP REJECT"},
                                              {4, "SN-UNITDATA"},
                                              {5, "SN-DATA"},
                                              {6, "SN-DATA TX REQUEST"},
                                              {7, "SN-DATA TX RESPONSE"},
                                              {8, "SN-END OF DATA"},
                                              {9, "SN-RECONNECT"},
                                              {10, "SN-PAGE REQUEST"},
                                              {11, "SN-NOT SUPPORTED"},
                                              {12, "SN-DATA PRIORITY"},
                                              {13, "SN-MODIFY"},
                                              {0, nullptr}};

// Identifier 13's name is kept as the system has always shown it.
const TetraValueName kTetraSdsProtocolNames[] = {{0, "Reserved"},
                                                 {1, "OTAK"},
                                                 {2, "Simple Text Messaging"},
                                                 {3, "Simple location system"},
                                                 {4, "Wireless Datagram Protocol WAP"},
                                                 {5, "Wireless Control Message Protocol WCMP"},
                                                 {6, "M-DMO"},
                                                 {7, "PIN authentication"},
                                                 {8, "End-to-end encrypted message"},
                                                 {9, "Simple immediate text messaging"},
                                                 {10, "Location information protocol"},
                                                 {11, "Net Assist Protocol (NAP)"},
                                                 {12, "Concatenated SDS message"},
                                                 {13, "DOTAM;sds_types[0].description = refer to TS 100 392-18-3"},
                                                 {130, "Text Messaging"},
                                                 {131, "Location system"},
                                                 {132, "Wireless Datagram Protocol WAP"},
                                                 {133, "Wireless Control Message Protocol WCMP"},
                                                 {134, "M-DMO"},
                                                 {136, "End-to-end encrypted message"},
                                                 {137, "Immediate text messaging"},
                                                 {138, "Message with User Data Header"},
                                                 {140, "Concatenated SDS message"},
                                                 {0, nullptr}};

const char* tetra_notification_name(int value) {
    static const char* const kNames[] = {"LE broadcast",
                                         "LE acknowledgement",
                                         "LE paging",
                                         "AL operation",
                                         "Call barred by SS-BIC",
                                         "Call barred by SS-BOC",
                                         "Call is forwarded (diverting)",
                                         "Forwarding (diversion) activated",
                                         "Identity presentation restricted",
                                         "Presentation restriction overridden",
                                         "Call waiting invoked",
                                         "Call put on hold (remote hold)",
                                         "Call on hold retrieved (remote retrieval)",
                                         "Include call",
                                         "Multiparty call",
                                         "LSC invoked",
                                         "Call rejected due to SS-AS",
                                         "SS-AS not invoked/supported",
                                         "Called user alerted",
                                         "Called user connected",
                                         "Call proceeding",
                                         "SS-CFU invoked",
                                         "SS-CFB invoked",
                                         "SS-CFNRy invoked",
                                         "SS-CFNRc invoked",
                                         "AL-call or speech item",
                                         "Notice of imminent call disconnection",
                                         "Limited group coverage"};
    constexpr int kCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
    return value >= 0 && value < kCount ? kNames[value] : "Reserved";
}

const char* tetra_sds_protocol_name(int value) {
    for (const TetraValueName* e = kTetraSdsProtocolNames; e->name; ++e)
        if (e->value == value) return e->name;
    return "Other Reserved";
}

const char* tetra_lip_direction_name(unsigned value) {
    static const char* const kNames[16] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                           "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    return kNames[value & 15u];
}
const char* tetra_lip_position_error_name(unsigned value) {
    static const char* const kNames[8] = {"<2m", "<20m", "<200m", "<2km", "<20km", "=<200km", ">200km", "unknown"};
    return kNames[value & 7u];
}
const char* tetra_lip_long_pdu_name(unsigned value) {
    static const char* const kNames[16] = {"Reserved_0",
                                           "Immediate location report request",
                                           "Reserved_2",
                                           "Long location report",
                                           "Location report acknowledgment",
                                           "Basic location parameters request/response",
                                           "Add/modify trigger request/response",
                                           "Remove trigger request/response",
                                           "Report trigger request/response",
                                           "Report basic location parameters request/response",
                                           "Location reporting enable/disable request/response",
                                           "Location reporting temporary control request/response",
                                           "Backlog request/response",
                                           "Reserved_13",
                                           "Reserved_14",
                                           "Reserved_15"};
    return kNames[value & 15u];
}
const char* tetra_lip_reporting_flags_name(unsigned value) {
    static const char* const kNames[4] = {"[Reporting:disabled Backlog:disabled]", "[Reporting:disabled Backlog:enabled]",
                                          "[Reporting:enabled Backlog:disabled]", "[Reporting:enabled Backlog:enabled]"};
    return kNames[(value >> 6) & 3u];
}
const char* tetra_lip_report_type_name(unsigned value) {
    static const char* const kNames[4] = {"[Long location report preferred with no time information]",
                                          "[Long location report preferred with time type 'Time elapsed']",
                                          "[Long location report preferred with time type Time of position']",
                                          "[Short location report preferred]"};
    return kNames[value & 3u];
}
