#pragma once
// The result tables through which the decoders hand their calls, messages and aircraft to the user
// interface, and the decoders' status texts that show the signal state.
//
// A table is a fixed array of entries allocated once when the table is built. Each entry holds one
// record and the two fields the user interface needs around it: the changed flag (news for the
// interface) and the list row (the row of the mode's list that shows the record, -1 until shown).
// One std::mutex guards every entry, the table's counters and the status texts. The decoder's
// thread fills an entry under it and sets the changed flag when the entry is complete; the
// interface's one-second refresh copies the changed entries into its own vector under it, clears
// their flags and releases it before drawing anything, so it never sees a half-written record and
// the lock is never held while a list draws.
//
// Tables are plain objects owned by whoever owns the decoders, not by a worker thread, so that the
// refresh can go on reading them while decoding is stopped.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <vector>

// A text of at most Capacity bytes kept inside its record, so that a record copies without
// allocating. A longer text is cut at Capacity bytes; a text ends at its first NUL byte, as the
// decoders' byte strings do.
template <int Capacity>
class FixedText {
public:
    static_assert(Capacity > 0 && Capacity < 65535);
    static constexpr int kCapacity = Capacity;

    constexpr FixedText() = default;
    constexpr explicit FixedText(std::string_view text) { Set(text); }

    constexpr void Set(std::string_view text) {
        std::size_t n = 0;
        while (n < text.size() && n < static_cast<std::size_t>(Capacity) && text[n] != '\0') {
            chars_[n] = text[n];
            ++n;
        }
        chars_[n] = '\0';
        size_ = static_cast<std::uint16_t>(n);
    }
    constexpr std::string_view View() const { return {chars_, size_}; }
    constexpr const char* CStr() const { return chars_; }
    constexpr bool Empty() const { return size_ == 0; }

private:
    char chars_[Capacity + 1] = {};
    std::uint16_t size_ = 0;
};

// Status texts. The signal state reads "no sync" and "no voice" from these exact texts.
inline constexpr std::string_view kStatusTextNoSync = "No Sync";
inline constexpr std::string_view kStatusTextNoVoice = "No Voice";
// The longest status text any decoder sets is 9 bytes ("V-Traffic", "Sync Data").
inline constexpr int kStatusTextBytes = 15;
using StatusText = FixedText<kStatusTextBytes>;

// A decoder without status texts (paging, ADS-B).
struct NoStatusTexts {};
// The sync and voice texts of the voice decoders (TETRA, DMR, MPT-1327).
struct SyncVoiceTexts {
    StatusText sync{kStatusTextNoSync};
    StatusText voice{kStatusTextNoVoice};
};
// ACARS: one sync text, empty until the decoder's first block.
struct SyncOnlyText {
    StatusText sync;
};

template <class Status>
concept HasSyncText = requires(Status& s) {
    s.sync;
};
template <class Status>
concept HasVoiceText = requires(Status& s) {
    s.voice;
};

// A decoder's status texts under their lock. A decoder with a result table keeps its texts in the
// table, under the table's one lock (the table derives from this); a decoder without one (NXDN,
// dPMR) keeps them in one of these of its own.
template <class Status>
class DecoderStatus {
public:
    DecoderStatus() = default;
    DecoderStatus(const DecoderStatus&) = delete;
    DecoderStatus& operator=(const DecoderStatus&) = delete;

    // A copy of the status texts.
    Status CopyStatus() const requires(!std::is_empty_v<Status>) {
        std::lock_guard<std::mutex> lock(mutex_);
        return status_;
    }
    void SetSyncText(std::string_view text) requires HasSyncText<Status> {
        std::lock_guard<std::mutex> lock(mutex_);
        status_.sync.Set(text);
    }
    void SetVoiceText(std::string_view text) requires HasVoiceText<Status> {
        std::lock_guard<std::mutex> lock(mutex_);
        status_.voice.Set(text);
    }

protected:
    ~DecoderStatus() = default;

    mutable std::mutex mutex_;
    Status status_{};
};

// The status texts of a decoder without a result table.
template <class Status>
class StandaloneStatus final : public DecoderStatus<Status> {};

// What a table does with a new entry once every entry has been filled.
enum class AtCapacity {
    Wrap,  // the count returns to 0 and the next entry replaces the oldest, entry 0
    Stop,  // nothing more is stored
};

// One changed record as the refresh copies it.
template <class Record>
struct ChangedRow {
    int index = 0;                 // the entry's index in the table
    std::uint32_t generation = 0;  // which record held the entry: SetListRow checks it
    int listRow = -1;              // -1 until the user interface has shown the record
    Record record{};
};

// The storage, the lock, the reader side and the status texts that every table shares. The derived
// tables add the writer side and keep rowsInUse_, the rows the reader scans.
template <class Record, int Capacity, class Status>
class ResultTable : public DecoderStatus<Status> {
public:
    static_assert(Capacity > 0);
    using RecordType = Record;
    using Row = ChangedRow<Record>;
    static constexpr int kCapacity = Capacity;

    ResultTable() : entries_(std::make_unique<Entry[]>(Capacity)) {}
    ResultTable(const ResultTable&) = delete;
    ResultTable& operator=(const ResultTable&) = delete;

    // Copies every changed record among the rows in use into out (emptied first), in index order,
    // and clears its changed flag. Returns the number copied; a second call without news copies
    // nothing. out keeps its capacity, so a caller that keeps the vector allocates only when more
    // rows change at once than ever before (and, for the one text kept outside a record, a POCSAG
    // message, when a copied message is longer than the one its row held before).
    int CopyChanged(std::vector<Row>& out) {
        return CopyChangedWhere(out, [](const Record&) { return true; });
    }

    // The user interface's list row for the entry, written after it has shown the record. Ignored
    // (false) when the entry has since been given to a new record or the index is not an entry.
    bool SetListRow(int index, std::uint32_t generation, int listRow) {
        if (index < 0 || index >= Capacity) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        Entry& entry = entries_[index];
        if (entry.generation != generation) return false;
        entry.listRow = listRow;
        return true;
    }

    // The list was emptied: no record is shown any more, so a record that changes from now on is
    // shown as a new row rather than rewritten into a row the list no longer has.
    void ForgetListRows() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 0; i < Capacity; ++i) entries_[i].listRow = -1;
    }
    // The rows the reader scans, never more than the capacity.
    int RowsInUse() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return ClampedRowsLocked();
    }


protected:
    struct Entry {
        Record record{};
        int listRow = -1;
        std::uint32_t generation = 0;
        bool changed = false;
    };

    ~ResultTable() = default;

    // The reader with a filter: a record that keep() refuses is not copied and keeps its flag.
    // The rows already in out are assigned over rather than made anew, so that a record holding a
    // string (a page's message) reuses the string's memory under the lock; rows left over are
    // dropped after the lock is let go.
    template <class Keep>
    int CopyChangedWhere(std::vector<Row>& out, Keep keep) {
        std::size_t n = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const int rows = ClampedRowsLocked();
            for (int i = 0; i < rows; ++i) {
                Entry& entry = entries_[i];
                if (!entry.changed || !keep(entry.record)) continue;
                if (n == out.size()) out.emplace_back();
                Row& row = out[n++];
                row.index = i;
                row.generation = entry.generation;
                row.listRow = entry.listRow;
                row.record = entry.record;
                entry.changed = false;
            }
        }
        out.resize(n);
        return static_cast<int>(n);
    }

    // The rest is called with mutex_ held.
    int ClampedRowsLocked() const { return std::clamp(rowsInUse_, 0, Capacity); }

    // The record is complete when fill returns; only then is it news for the reader.
    template <class Fill>
    void FillLocked(Entry& entry, Fill& fill) {
        fill(entry.record);
        entry.changed = true;
    }

    // Gives the entry to a new record: the initial values, not shown, not yet news.
    void RenewLocked(Entry& entry) {
        entry.record = Record{};
        entry.listRow = -1;
        ++entry.generation;
        entry.changed = false;
    }

    // One lock for the entries, the counters and the status texts.
    using DecoderStatus<Status>::mutex_;
    std::unique_ptr<Entry[]> entries_;
    int rowsInUse_ = 0;
};

// A table whose records go to the entry at its count (MPT-1327, DMR, ACARS, POCSAG, ADS-B).
// The reader scans every entry filled since the table started, not only those below the count:
// after a wrap the entries above the count still hold records whose news has not been copied.
template <class Record, int Capacity, AtCapacity Rule, class Status = NoStatusTexts>
class CountedResultTable : public ResultTable<Record, Capacity, Status> {
public:
    static constexpr AtCapacity kAtCapacity = Rule;

    // Fills the entry at the count, starting from a new record, and advances the count. fill is
    // called as fill(Record&). Returns the entry's index, or -1 when a Stop table is full.
    template <class Fill>
    int Append(Fill&& fill) {
        std::lock_guard<std::mutex> lock(this->mutex_);
        return AppendLocked(fill);
    }

    // Finds the first record below the count that match(const Record&) accepts and updates it, or
    // else appends a new one, in one hold of the lock. fill is called as fill(Record&, bool added).
    // Returns the entry's index, or -1 when nothing matched and a Stop table is full.
    template <class Match, class Fill>
    int UpdateOrAppend(Match&& match, Fill&& fill) {
        std::lock_guard<std::mutex> lock(this->mutex_);
        for (int i = 0; i < count_; ++i) {
            auto& entry = this->entries_[i];
            if (!match(static_cast<const Record&>(entry.record))) continue;
            auto update = [&](Record& record) { fill(record, false); };
            this->FillLocked(entry, update);
            return i;
        }
        auto add = [&](Record& record) { fill(record, true); };
        return AppendLocked(add);
    }

    // Starts the table again from entry 0: the records stored so far are out of use (neither
    // searched nor read) and each entry is renewed when the writer reaches it.
    void Restart() {
        std::lock_guard<std::mutex> lock(this->mutex_);
        count_ = 0;
        this->rowsInUse_ = 0;
    }

    // The entry the next new record goes to (Stop: the capacity once full).
    int Count() const {
        std::lock_guard<std::mutex> lock(this->mutex_);
        return count_;
    }

private:
    template <class Fill>
    int AppendLocked(Fill& fill) {
        if constexpr (Rule == AtCapacity::Stop) {
            if (count_ >= Capacity) return -1;
        }
        const int index = count_;
        auto& entry = this->entries_[index];
        this->RenewLocked(entry);
        this->FillLocked(entry, fill);
        count_ = index + 1;
        if constexpr (Rule == AtCapacity::Wrap) {
            if (count_ == Capacity) count_ = 0;
        }
        this->rowsInUse_ = std::max(this->rowsInUse_, index + 1);
        return index;
    }

    int count_ = 0;
};
