#pragma once
// Short data (D-SDS DATA) and the location reports it carries: text producers that work on bounded
// bit readers (bits past the PDU read 0) and fixed 1024-character texts.

#include "decoders/tetra/tetra_bit_reader.h"
#include "decoders/tetra/tetra_outputs.h"

using TetraLine = TetraText<1024>;

// LIP PDU (location information protocol), bits from its first bit.
void decode_lip(TetraLine& out, const TetraBitReader& bits);
// The simple location system (SDS protocol 3) and the location system (protocol 131).
void decode_simple_location(TetraLine& out, const TetraBitReader& bits);
void decode_location_system(TetraLine& out, const TetraBitReader& bits);
// The text of an SDS text message (protocols 2, 9, 130, 137): from the timestamp flag on.
void decode_sds_text(TetraLine& out, const TetraBitReader& bits);
// Degrees of a two's-complement LIP coordinate of `width` bits: magnitude * 180 / 2^24; *negative
// tells the hemisphere (west, south).
double tetra_lip_degrees(unsigned raw, int width, bool* negative);
// Horizontal velocity, km/h: the value itself below 29, else 16 * 1.038^(value - 13).
double tetra_lip_speed_kmh(unsigned value);
