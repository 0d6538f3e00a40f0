// Writes quantiser tables in the table-file text form, for the tests.
#pragma once

#include <sstream>
#include <string>

#include "speechlib/quantiser_tables.h"

namespace speech_test {

// Renders a full set of quantiser tables as text by streaming one comment line and then four
// sections, each with a header of name, row count and column count followed by one line of
// space-separated values per row.
template <int Cols>
void WriteSection(std::ostringstream& out, const char* name, const std::int16_t (*rows)[Cols], int count) {
    out << name << ' ' << count << ' ' << Cols << '\n';
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < Cols; ++c) out << (c ? " " : "") << rows[r][c];
        out << '\n';
    }
}

inline std::string TableText(const vostrel::QuantiserTables& t) {
    std::ostringstream out;
    out << "# quantiser tables\n";
    // The explicit column count has to equal the second dimension of the array member, otherwise
    // the row pointer does not convert and the call does not compile.
    WriteSection<3>(out, "lsp1", t.lsp1, vostrel::kLsp1Rows);
    WriteSection<3>(out, "lsp2", t.lsp2, vostrel::kLsp2Rows);
    WriteSection<4>(out, "lsp3", t.lsp3, vostrel::kLsp3Rows);
    WriteSection<2>(out, "gain", t.gain, vostrel::kGainRows);
    return out.str();
}

}  // namespace speech_test
