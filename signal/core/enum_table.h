#pragma once
// Tables with one row per value of an enumeration, laid out in the enumeration's order, so that a
// value finds its row by index. Each table checks its order at compile time with RowsInEnumOrder.

#include <cstddef>

// True when row k of rows has key k for every k.
template <class Row, std::size_t N, class Enum>
constexpr bool RowsInEnumOrder(const Row (&rows)[N], Enum Row::*key) {
    for (std::size_t k = 0; k < N; ++k)
        if (static_cast<std::size_t>(rows[k].*key) != k) return false;
    return true;
}

// Whether value names a row of a table of N rows.
template <std::size_t N>
constexpr bool HasRow(int value) {
    return value >= 0 && static_cast<std::size_t>(value) < N;
}

// The row of value; the first row for a value outside the table.
template <class Row, std::size_t N, class Enum>
constexpr const Row& RowOf(const Row (&rows)[N], Enum value) {
    const int k = static_cast<int>(value);
    return rows[HasRow<N>(k) ? static_cast<std::size_t>(k) : 0];
}
