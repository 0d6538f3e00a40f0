// Airport and time fields that some labels carry at fixed places of their text. Each rule names
// the labels it serves, the characters the text must hold for it to apply, and which 4 characters
// go to which field. A text too short for every position a rule reads does not match it.

#include <cstring>
#include <string_view>

#include "decoders/acars/acars_channel.h"

namespace {

enum class Field { None, Destination, Departure, Arrival, GateOut, GateIn, WheelsOff, WheelsOn };

constexpr int kFieldChars = 4;

struct Condition {
    int position = -1;  // -1: no condition
    const char* text = nullptr;
};
struct Take {
    Field field = Field::None;
    int position = 0;
};
struct LabelRule {
    const char* labels[3];  // up to three labels, null after the last
    bool schedule;          // the text is a schedule report instead (VER/077 ... SCH/ ... ETA/)
    Condition conditions[3];
    Take takes[6];
};

using F = Field;
// clang-format off
constexpr LabelRule kRules[] = {
    {{"10"},             false, {{0, "ARR01"}},                    {{F::Destination, 12}, {F::Arrival, 16}}},
    {{"11"},             false, {{13, "/DS "}, {21, "/ETA "}},     {{F::Destination, 17}, {F::Arrival, 26}}},
    {{"12", "1G", "83"}, false, {{4, ","}},                        {{F::Departure, 0}, {F::Destination, 5}}},
    {{"15"},             false, {{0, "FST01"}},                    {{F::Departure, 5}, {F::Destination, 9}}},
    {{"17"},             false, {{0, "ETA "}, {8, ","}, {13, ","}}, {{F::Arrival, 4}, {F::Departure, 9}, {F::Destination, 14}}},
    {{"20"},             false, {{0, "RST"}},                      {{F::Departure, 22}, {F::Destination, 26}}},
    {{"21"},             false, {{6, ","}, {11, ","}},             {{F::Departure, 7}, {F::Destination, 12}}},
    {{"26", "RB"},       true,  {},                                {}},
    {{"2N"},             false, {{0, "TKO01"}, {11, "/"}},         {{F::Departure, 20}, {F::Destination, 24}}},
    {{"2Z"},             false, {},                                {{F::Destination, 0}}},
    {{"33"},             false, {{0, ","}, {20, ","}, {25, ","}},  {{F::Departure, 21}, {F::Destination, 26}}},
    {{"39"},             false, {{0, "GTA01"}, {15, "/"}},         {{F::Departure, 24}, {F::Destination, 28}}},
    {{"44"},             false, {{0, "POS02"}, {23, ","}, {28, ","}}, {{F::Destination, 24}, {F::Arrival, 29}}},
    {{"45"},             false, {{0, "A"}},                        {{F::Destination, 1}}},
    {{"80"},             false, {{6, "/DEST"}},                    {{F::Destination, 12}}},
    {{"8D"},             false, {{4, ","}, {35, ","}, {40, ","}},  {{F::Departure, 36}, {F::Destination, 41}}},
    {{"8E", "8S"},       false, {{4, ","}},                        {{F::Destination, 0}, {F::Arrival, 5}}},
    {{"B9"},             false, {{0, "/"}},                        {{F::Destination, 1}}},
    {{"Q1"},             false, {},  {{F::Departure, 0}, {F::GateOut, 4}, {F::WheelsOff, 8}, {F::WheelsOn, 12}, {F::GateIn, 16}, {F::Destination, 24}}},
    {{"Q2"},             false, {},  {{F::Departure, 0}, {F::Arrival, 4}}},
    {{"QA", "QH"},       false, {},  {{F::Departure, 0}, {F::GateOut, 4}}},
    {{"QB"},             false, {},  {{F::Departure, 0}, {F::WheelsOff, 4}}},
    {{"QC"},             false, {},  {{F::Departure, 0}, {F::WheelsOn, 4}}},
    {{"QD"},             false, {},  {{F::Departure, 0}, {F::GateIn, 4}}},
    {{"QE"},             false, {},  {{F::Departure, 0}, {F::GateOut, 4}, {F::Destination, 8}}},
    {{"QF"},             false, {},  {{F::Departure, 0}, {F::WheelsOff, 4}, {F::Destination, 8}}},
    {{"QG"},             false, {},  {{F::Departure, 0}, {F::GateOut, 4}, {F::GateIn, 8}}},
    {{"QK"},             false, {},  {{F::Departure, 0}, {F::WheelsOn, 4}, {F::Destination, 8}}},
    {{"QL"},             false, {},  {{F::Destination, 0}, {F::GateIn, 8}, {F::Departure, 13}}},
    {{"QM"},             false, {},  {{F::Destination, 0}, {F::Departure, 8}}},
    {{"QN"},             false, {},  {{F::Destination, 4}, {F::Arrival, 8}}},
    {{"QP"},             false, {},  {{F::Departure, 0}, {F::Destination, 4}, {F::GateOut, 8}}},
    {{"QQ"},             false, {},  {{F::Departure, 0}, {F::Destination, 4}, {F::WheelsOff, 8}}},
    {{"QR"},             false, {},  {{F::Departure, 0}, {F::Destination, 4}, {F::WheelsOn, 8}}},
    {{"QS"},             false, {},  {{F::Departure, 0}, {F::Destination, 4}, {F::GateIn, 8}}},
    {{"QT"},             false, {},  {{F::Departure, 0}, {F::Destination, 4}, {F::GateOut, 8}, {F::GateIn, 12}}},
};
// clang-format on

char* FieldOf(AcarsAirportFields& f, Field field) {
    switch (field) {
        case Field::Destination: return f.destination;
        case Field::Departure: return f.departure;
        case Field::Arrival: return f.arrival;
        case Field::GateOut: return f.gateOut;
        case Field::GateIn: return f.gateIn;
        case Field::WheelsOff: return f.wheelsOff;
        case Field::WheelsOn: return f.wheelsOn;
        default: return nullptr;
    }
}

// The 4 characters at position into out; false when the text ends before them.
bool TakeChars(std::string_view t, std::size_t position, char* out) {
    if (position > t.size() || t.size() - position < kFieldChars) return false;
    std::memcpy(out, t.data() + position, kFieldChars);
    out[kFieldChars] = '\0';
    return true;
}

bool HoldsAt(std::string_view t, std::size_t position, std::string_view expected) {
    return position <= t.size() && t.substr(position, expected.size()) == expected;
}

const LabelRule* RuleFor(std::string_view label) {
    for (const LabelRule& rule : kRules)
        for (const char* l : rule.labels)
            if (l && label == l) return &rule;
    return nullptr;
}

bool ApplyRule(const LabelRule& rule, std::string_view t, AcarsAirportFields& fields) {
    for (const Condition& c : rule.conditions)
        if (c.text && !HoldsAt(t, static_cast<std::size_t>(c.position), c.text)) return false;
    // Every field is read before any is kept, so a text too short for the last one leaves all empty.
    AcarsAirportFields taken;
    for (const Take& take : rule.takes) {
        if (take.field == Field::None) continue;
        if (!TakeChars(t, static_cast<std::size_t>(take.position), FieldOf(taken, take.field))) return false;
    }
    fields = taken;
    return true;
}

}  // namespace

bool acars_parse_schedule(const char* text, AcarsAirportFields& fields) {
    const std::string_view t(text ? text : "");
    if (!HoldsAt(t, 0, "VER/077")) return false;
    const std::size_t lf = t.find('\n');
    if (lf == std::string_view::npos || !HoldsAt(t, lf + 1, "SCH/")) return false;
    const std::size_t slash = t.find('/', lf + 1 + 4);
    if (slash == std::string_view::npos) return false;
    AcarsAirportFields taken;
    if (!TakeChars(t, slash + 1, taken.departure) || !TakeChars(t, slash + 1 + 5, taken.destination)) return false;
    const std::size_t next = t.find('\n', slash + 1);
    if (next != std::string_view::npos) {
        if (!HoldsAt(t, next + 1, "ETA/") || !TakeChars(t, next + 1 + 4, taken.arrival)) return false;
    }
    fields = taken;
    return true;
}

bool acars_parse_label(const AcarsMessage& m, AcarsAirportFields& fields) {
    fields = AcarsAirportFields{};
    const LabelRule* rule = RuleFor(m.label);
    if (!rule) return false;
    if (rule->schedule) return acars_parse_schedule(m.text, fields);
    return ApplyRule(*rule, m.text, fields);
}
