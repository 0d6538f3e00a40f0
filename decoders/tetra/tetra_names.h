#pragma once
// The value-name tables of the upper layers: {value, name} pairs ended by {0, nullptr}, looked up
// by exact value, and the names kept as plain arrays.

#include <string>

struct TetraValueName {
    int value;
    const char* name;
};

// The first name whose value matches, else "unknown 0x%x" with the value. Every call returns its
// own text, so two misses in one line each show their own value.
std::string lookup_name(const TetraValueName* table, int value);

// MAC layer.
extern const TetraValueName kTetraMacPduTypeNames[];
extern const TetraValueName kTetraUsageNames[];
extern const TetraValueName kTetraAddressTypeNames[];
extern const TetraValueName kTetraChanAllocTypeNames[];
extern const TetraValueName kTetraServiceDetailNames[];
extern const TetraValueName kTetraLlcPduNames[];
// Protocol discriminators and PDU types above the MAC.
extern const TetraValueName kTetraMleDiscriminatorNames[];
extern const TetraValueName kTetraMlePduNames[];
extern const TetraValueName kTetraMmPduNames[];
extern const TetraValueName kTetraCmcePduNames[];
extern const TetraValueName kTetraSndcpPduNames[];
// Short data: the protocol identifiers (a miss here is "Other Reserved", see tetra_sds_protocol_name).
extern const TetraValueName kTetraSdsProtocolNames[];

// Notification indicator: 0 to 27 named, any other value "Reserved".
const char* tetra_notification_name(int value);
// The SDS protocol identifier's name, "Other Reserved" for a value with no entry.
const char* tetra_sds_protocol_name(int value);

// Location information protocol names, indexed by the field's value (masked to the field width).
const char* tetra_lip_direction_name(unsigned value);       // 4 bits
const char* tetra_lip_position_error_name(unsigned value);  // 3 bits
const char* tetra_lip_long_pdu_name(unsigned value);        // 4 bits
const char* tetra_lip_reporting_flags_name(unsigned value); // by the top two bits of 8
const char* tetra_lip_report_type_name(unsigned value);     // 2 bits
