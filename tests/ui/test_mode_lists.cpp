#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/qt_app.h"
#include "tests/ui/widget_texts.h"
#include "ui/cell_editors.h"
#include "ui/control_ids.h"
#include "ui/mode_list_cells.h"
#include "ui/mode_list_ctrl.h"

static_assert(WM_CELL_EDIT_END == 0x465);
static_assert(WM_SELECT_VOICE_ID == 0x466);

namespace {
using ui::CellText;
using ui::RowCells;
using std::nullopt;

// ---------------------------------------------------------------------------------------------
// Cell rules

// The cells a rule gives, by column; every column not named is expected to be left unwritten.
struct Expected {
    int column;
    CellText text;
};

void ExpectCells(const RowCells& cells, std::size_t columns, std::initializer_list<Expected> expected,
                 const std::string& what) {
    ASSERT_EQ(cells.size(), columns) << what;
    RowCells want(columns);
    for (const Expected& e : expected) want[static_cast<std::size_t>(e.column)] = e.text;
    for (std::size_t c = 0; c < columns; ++c)
        EXPECT_EQ(cells[c], want[c]) << what << ", column " << c;
}

TEST(ModeListCells, TheIndexCountsFromOneOrFromZeroAsEachListDoes) {
    struct Case {
        const char* list;
        std::function<RowCells(int)> cells;
        const char* first;   // label of row counter 0
        const char* forty;   // label of row counter 41
    };
    const Case cases[] = {
        {"DMR", [](int n) { return ui::AddRowCells(DmrRow{}, n); }, "1", "42"},
        {"POCSAG", [](int n) { return ui::AddRowCells(PocsagRow{}, n); }, "1", "42"},
        {"ADS-B", [](int n) { return ui::AddRowCells(AdsbRow{}, n); }, "1", "42"},
        {"TETRA", [](int n) { return ui::AddRowCells(TetraRow{}, n); }, "0", "41"},
        {"MPT-1327", [](int n) { return ui::AddRowCells(MptRow{}, n); }, "0", "41"},
        {"ACARS", [](int n) { return ui::AddRowCells(AcarsRow{}, n); }, "0", "41"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cells(0)[0], CellText(c.first)) << c.list;
        EXPECT_EQ(c.cells(41)[0], CellText(c.forty)) << c.list;
    }
}

TEST(ModeListCells, DmrShowsBaseForIdZeroAndNothingForMinusOne) {
    struct Case {
        DmrRow row;
        CellText from, to, type;
    };
    const Case cases[] = {
        {{0, 2301, 9, -1, 0}, "2301", "9", "Individual"},
        {{0, 0, 0, -1, 1}, "Base", "Base", "Group"},
        {{0, -1, -1, -1, 2}, nullopt, nullopt, "UnKnown"},
        {{0, 5, 6, -1, 3}, "5", "6", nullopt},   // a type index outside 0..2 leaves the type empty
        {{0, 5, 6, -1, -1}, "5", "6", nullopt},
    };
    for (const Case& c : cases) {
        ExpectCells(ui::AddRowCells(c.row, 0), 4, {{0, "1"}, {1, c.from}, {2, c.to}, {3, c.type}},
                    "from " + std::to_string(c.row.from));
    }
}

TEST(ModeListCells, MptShowsTheChannelWithItsFrequencyAndTheNetworkIdInHex) {
    struct Case {
        MptRow row;  // channel, from, to, prefix, type, base MHz, network id
        CellText netId, channel, prefix, from, to, type;
    };
    const Case cases[] = {
        {{5, 0, 123, 7, 0, 169.0, 0x2a}, "0x2a", "5 (169.0625)", "7", "Base", "123", "Voice"},
        {{0, 12, 0, 0, 1, 169.0, 0}, "0x0", nullopt, "0", "12", "Base", "Data"},        // channel 0
        {{801, -1, -1, -1, 2, 168.0, -1}, nullopt, "801 (178.0125)", nullopt, nullopt, nullopt, "UnKnown"},
        {{-3, 1, 2, 3, 5, 169.0, 0x7fff}, "0x7fff", nullopt, "3", "1", "2", nullopt},
    };
    for (const Case& c : cases) {
        ExpectCells(ui::AddRowCells(c.row, 3), 7,
                    {{0, "3"}, {1, c.netId}, {2, c.channel}, {3, c.prefix}, {4, c.from}, {5, c.to}, {6, c.type}},
                    "channel " + std::to_string(c.row.channel));
    }
}

TEST(ModeListCells, TetraAddShowsTheCallsStatesFromZeroInColumnOrder) {
    struct Case {
        TetraRow row;  // call id, from, to, to group, connect, tx granted, duplex, released, voice id
        std::initializer_list<Expected> cells;
    };
    const Case cases[] = {
        // tx granted comes before duplex in the record but after it on the screen
        {{17, 2001, 3002, 4003, 1, 2, 0, 3, 4},
         {{0, "0"}, {1, "17"}, {2, "2001"}, {3, "3002"}, {4, "4003"}, {5, "1"}, {6, "Half Duplex"},
          {7, "2"}, {8, "3"}, {9, "4"}}},
        // 0 is shown for the states, but not for ids
        {{0, 0, 0, 0, 0, 0, 1, 0, 0},
         {{0, "0"}, {5, "0"}, {6, "Full Duplex"}, {7, "0"}, {8, "0"}}},
        {{-1, -1, -1, -1, -1, -1, -1, -1, -1}, {{0, "0"}}},
        {{9, 1, 2, 0, -1, -1, 7, -1, 0}, {{0, "0"}, {1, "9"}, {2, "1"}, {3, "2"}, {6, "Full Duplex"}}},
    };
    for (const Case& c : cases) ExpectCells(ui::AddRowCells(c.row, 0), 10, c.cells, "call " + std::to_string(c.row.callId));
}

TEST(ModeListCells, TetraUpdateAlwaysWritesTheCallIdAndOnlyStatesThatWereReached) {
    struct Case {
        TetraRow row;
        std::initializer_list<Expected> cells;
    };
    const Case cases[] = {
        {{17, 2001, 3002, 4003, 1, 2, 1, 3, 4},
         {{1, "17"}, {2, "2001"}, {3, "3002"}, {4, "4003"}, {5, "1"}, {6, "Full Duplex"}, {7, "2"}, {8, "3"},
          {9, "4"}}},
        // connect, released 0 and tx granted -1 (the refresh's "keep") leave their cells
        {{17, 2001, 3002, 0, 0, -1, 0, 0, 0}, {{1, "17"}, {2, "2001"}, {3, "3002"}, {6, "Half Duplex"}}},
        {{0, -1, -1, -1, -1, 0, -1, -1, -1}, {{1, "0"}}},   // the call id even when 0
    };
    for (const Case& c : cases) ExpectCells(ui::UpdateRowCells(c.row), 10, c.cells, "call " + std::to_string(c.row.callId));
}

TEST(ModeListCells, AcarsWritesEveryTextEvenEmptyAndPocsagOnlyTheNonEmptyOnes) {
    const AcarsRow acars{-1, "2", "H1", "", "G-EUPT", "BA0123", "M01A", "Grüße \xE2\x9C\x88"};
    ExpectCells(ui::AddRowCells(acars, 0), 8,
                {{0, "0"}, {1, "2"}, {2, "H1"}, {3, ""}, {4, "G-EUPT"}, {5, "BA0123"}, {6, "M01A"},
                 {7, "Grüße \xE2\x9C\x88"}},
                "ACARS");
    const PocsagRow pocsag{"1234567", "12:00:01", "", "Alpha", "", "1200", "%s%n %d"};
    ExpectCells(ui::AddRowCells(pocsag, 9), 8,
                {{0, "10"}, {1, "1234567"}, {2, "12:00:01"}, {4, "Alpha"}, {6, "1200"}, {7, "%s%n %d"}},
                "POCSAG");
}

TEST(ModeListCells, AdsbFormatsEachNumberAndLeavesZeroCellsEmpty) {
    // ICAO, flight, altitude, speed (kn), heading, latitude, longitude, messages, DF, time
    const AdsbRow full{0x4CA1FA, "EIN12A", 36000, 100, 271, 53.421, -6.27, 1402, 17, "Tue Mar  4 10:20:30 2025"};
    ExpectCells(ui::AddRowCells(full, 0), 11,
                {{0, "1"}, {1, "4ca1fa"}, {2, "EIN12A"}, {3, "36000"}, {4, "100   (185.200)"}, {5, "271"},
                 {6, "53.421000"}, {7, "-6.270000"}, {8, "1402"}, {9, "DF 17"}, {10, "Tue Mar  4 10:20:30 2025"}},
                "full");
    ExpectCells(ui::AddRowCells(AdsbRow{}, 0), 11, {{0, "1"}}, "new record");

    AdsbRow odd;
    odd.speedKnots = -5;              // a negative speed is still a speed
    odd.altitude = 3000000000u;       // an unsigned altitude never shows as negative
    odd.latitude = 0.0;               // exactly 0.0: no position
    odd.longitude = 1e-7;             // not 0.0, shown though it rounds to zero
    odd.icao = 0xFFFFFFFFu;
    ExpectCells(ui::AddRowCells(odd, 0), 11,
                {{0, "1"}, {1, "ffffffff"}, {3, "3000000000"}, {4, "-5   (-9.260)"}, {7, "0.000000"}}, "odd");

    // An update writes the same cells but never the index.
    ExpectCells(ui::UpdateRowCells(full), 11,
                {{1, "4ca1fa"}, {2, "EIN12A"}, {3, "36000"}, {4, "100   (185.200)"}, {5, "271"}, {6, "53.421000"},
                 {7, "-6.270000"}, {8, "1402"}, {9, "DF 17"}, {10, "Tue Mar  4 10:20:30 2025"}},
                "update");
}

TEST(ModeListCells, AVoiceIdIsTheLeadingNumberOfTheCellTruncated) {
    struct Case {
        const char* text;
        int voiceId;
    };
    const Case cases[] = {
        {"", 0},          {"abc", 0},     {"1234", 1234}, {"  56", 56},    {"12.9", 12},
        {"-3.7", -3},     {"+8", 8},      {"7 kHz", 7},   {"1e3", 1000},   {"1e40", 0},
        {"-1e40", 0},     {"nan", 0},     {"inf", 0},     {"2147483647", 2147483647},
        {"2147483648", 0}, {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::VoiceIdFromText(c.text), c.voiceId) << '"' << c.text << '"';
}

// ---------------------------------------------------------------------------------------------
// The lists as widgets

enum class Kind { Dmr, Tetra, Mpt, Acars, Pocsag, Adsb };

const char* NameOf(Kind kind) {
    switch (kind) {
        case Kind::Dmr: return "DMR";
        case Kind::Tetra: return "TETRA";
        case Kind::Mpt: return "MPT-1327";
        case Kind::Acars: return "ACARS";
        case Kind::Pocsag: return "POCSAG";
        case Kind::Adsb: return "ADS-B";
    }
    return "?";
}

// A list of that kind with `rows` rows whose every cell has a text.
CModeListCtrl* MakeList(Kind kind, QWidget* parent, int rows = 2) {
    CModeListCtrl* list = nullptr;
    auto fill = [rows](auto* l, auto row) {
        for (int i = 0; i < rows; ++i) l->AddRow(row);
        return l;
    };
    const AdsbRow aircraft{0x3C6586, "DLH4AB", 12000, 250, 90, 50.1, 8.6, 3, 17, "Mon Jan  6 08:00:00 2025"};
    switch (kind) {
        case Kind::Dmr: list = fill(new CDMRModeListCtrl(parent), DmrRow{0, 11, 12, -1, 1}); break;
        case Kind::Tetra: list = fill(new CTetraModeListCtrl(parent), TetraRow{5, 11, 12, 13, 1, 1, 1, 1, 7}); break;
        case Kind::Mpt: list = fill(new CMptModeListCtrl(parent), MptRow{5, 11, 12, 3, 0, 169.0, 0x12}); break;
        case Kind::Acars:
            list = fill(new CACARSModeListCtrl(parent), AcarsRow{-1, "2", "H1", "M1", "G-ABCD", "BA1", "01A", "hello"});
            break;
        case Kind::Pocsag:
            list = fill(new CPocsagListCtrl(parent), PocsagRow{"123", "12:00", "01-01-25", "A", "T", "1200", "msg"});
            break;
        case Kind::Adsb: list = fill(new CADSBListCtrl(parent), aircraft); break;
    }
    list->InitList();
    return list;
}

std::vector<QString> Row(const CModeListCtrl& list, int row) {
    std::vector<QString> texts;
    for (int c = 0; c < list.Model().columnCount(); ++c) texts.push_back(list.Model().Cell(row, c));
    return texts;
}

std::vector<QString> AllCells(const CModeListCtrl& list) {
    std::vector<QString> texts;
    for (int r = 0; r < list.Model().rowCount(); ++r)
        for (const QString& t : Row(list, r)) texts.push_back(t);
    return texts;
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

// A click that only sends events, so that queued calls stay queued until the test lets them run.
void SendClick(QWidget* target, QPoint at) {
    SendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// A list inside a dialog with a default button (that a leaked Enter would press) and another
// field to move the focus to.
struct ListInDialog : ::testing::Test {
    void SetUp() override {
        EnsureQtApplication();
        dialog.resize(1300, 420);
        defaultButton = new QPushButton(QStringLiteral("Default"), &dialog);
        defaultButton->setDefault(true);
        defaultButton->setGeometry(10, 380, 100, 30);
        QObject::connect(defaultButton, &QPushButton::clicked, [this] { ++defaultClicks; });
        QObject::connect(defaultButton, &QPushButton::clicked, &dialog, &QDialog::accept);
        other = new QLineEdit(&dialog);
        other->setGeometry(120, 380, 100, 30);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // Puts the list in place of the last one, shown.
    template <typename List>
    List* Place(List* made, QRect geometry = {10, 10, 1250, 350}) {
        delete list;
        list = made;
        made->setGeometry(geometry);
        made->show();
        QCoreApplication::processEvents();
        return made;
    }

    CModeListCtrl* Add(Kind kind, int rows = 2) { return Place(MakeList(kind, &dialog, rows)); }

    // An empty list of that class, initialised and shown.
    template <typename List>
    List* AddEmpty(QRect geometry = {10, 10, 1250, 350}) {
        auto* made = new List(&dialog);
        made->InitList();
        return Place(made, geometry);
    }

    QPoint CellCentre(int row, int column) const { return list->visualRect(list->Model().index(row, column)).center(); }

    void DoubleClick(int row, int column) {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(row, column));
    }

    // Opens the edit box over the cell and replaces its text by typing.
    void EditAndType(int row, int column, const QString& typed) {
        DoubleClick(row, column);
        ASSERT_TRUE(list->EditBox()->isVisible());
        ASSERT_TRUE(list->EditBox()->hasFocus());
        QTest::keyClicks(list->EditBox(), typed);  // replaces the selected text
    }

    QDialog dialog;
    QPushButton* defaultButton = nullptr;
    QLineEdit* other = nullptr;
    CModeListCtrl* list = nullptr;
    int defaultClicks = 0;
};

const Kind kAllKinds[] = {Kind::Dmr, Kind::Tetra, Kind::Mpt, Kind::Acars, Kind::Pocsag, Kind::Adsb};

TEST_F(ListInDialog, EachListHasItsIdColumnsAndWidthsAllCentred) {
    struct Case {
        Kind kind;
        int id;
        QStringList titles;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {Kind::Dmr, 59652, {"Index", "From", "To", "Type"}, {70, 80, 80, 80}},
        {Kind::Tetra, 59653,
         {"Index", "Call ID", "From", "To", "To Group", "Connect", "Duplex", "TxGranted", "Released", "Voice ID"},
         {70, 80, 80, 80, 80, 80, 80, 80, 80, 80}},
        {Kind::Mpt, 59654, {"Index", "NetID", "Channel", "Prefix", "From", "To", "Type"}, {70, 80, 160, 80, 80, 80, 80}},
        {Kind::Acars, 59654,
         {"Index", "Mode", "Label", "Msg ID", "Airplane Reg", "Flight ID", "Message No", "Message Content"},
         {70, 80, 160, 80, 80, 80, 80, 360}},
        {Kind::Pocsag, 59654,
         {"Index", "Code", "Time", "Date", "Mode", "Type", "Bitrate", "Message (Double Click for value access)"},
         {50, 80, 80, 120, 100, 80, 80, 360}},
        {Kind::Adsb, 59654,
         {"Index", "ICAO", "Flight Number", "Altitude", "Speed kts (km/h)", "Angle", "Lat", "Long", "Messages",
          "Last Msg", "Last Msg Seen"},
         {50, 80, 120, 80, 140, 80, 90, 90, 80, 80, 180}},
    };
    for (const Case& c : cases) {
        Add(c.kind);
        EXPECT_EQ(ui::ControlId(*list), c.id) << NameOf(c.kind);
        const QAbstractItemModel& model = list->Model();
        QStringList titles;
        std::vector<int> widths;
        for (int s = 0; s < model.columnCount(); ++s) {
            titles << model.headerData(s, Qt::Horizontal).toString();
            widths.push_back(list->horizontalHeader()->sectionSize(s));
            EXPECT_EQ(model.headerData(s, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                      Qt::AlignCenter);
            EXPECT_EQ(model.index(0, s).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
        }
        EXPECT_EQ(titles, c.titles) << NameOf(c.kind);
        EXPECT_EQ(widths, c.widths) << NameOf(c.kind);
        EXPECT_EQ(list->horizontalHeader()->sectionsMovable(), c.kind == Kind::Dmr) << NameOf(c.kind);
    }
}

TEST_F(ListInDialog, DraggingAColumnBorderStopsAtFortyPixels) {
    struct Case {
        int column;
        int dragBy;  // pixels, negative: narrower
        int width;
    };
    const Case cases[] = {{1, -20, 60}, {1, -60, 40}, {1, -79, 40}, {2, -200, 40}, {0, -45, 40}, {3, 30, 110}};
    for (const Case& c : cases) {
        Add(Kind::Tetra);
        QHeaderView* header = list->horizontalHeader();
        QWidget* surface = header->viewport();
        const int border = header->sectionViewportPosition(c.column) + header->sectionSize(c.column) - 1;
        const int y = header->height() / 2;
        SendMouse(surface, QEvent::MouseButtonPress, {border, y}, Qt::LeftButton);
        SendMouse(surface, QEvent::MouseMove, {border + c.dragBy, y}, Qt::LeftButton, Qt::NoButton);
        SendMouse(surface, QEvent::MouseButtonRelease, {border + c.dragBy, y}, Qt::NoButton);
        EXPECT_EQ(header->sectionSize(c.column), c.width) << "column " << c.column << " by " << c.dragBy;
    }
}

TEST_F(ListInDialog, ADoubleClickEditsOnlyTheListsEditableColumns) {
    struct Case {
        Kind kind;
        std::set<int> editable;
    };
    const Case cases[] = {
        {Kind::Dmr, {1, 2}},
        {Kind::Tetra, {1, 2}},
        {Kind::Mpt, {1, 2}},
        {Kind::Acars, {1, 2, 3, 4, 5, 6, 7}},
        {Kind::Pocsag, {1, 2, 3, 4, 5, 6, 7}},
        {Kind::Adsb, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        Add(c.kind);
        for (int column = 0; column < list->Model().columnCount(); ++column) {
            DoubleClick(1, column);
            const bool opened = list->EditBox()->isVisible();
            EXPECT_EQ(opened, c.editable.count(column) == 1) << NameOf(c.kind) << ", column " << column;
            if (opened) {
                EXPECT_EQ(list->EditBox()->text(), list->Model().Cell(1, column));
                EXPECT_EQ(list->EditBox()->selectedText(), list->Model().Cell(1, column));
                EXPECT_EQ(list->EditRow(), 1);
                EXPECT_EQ(list->EditColumn(), column);
                QTest::keyClick(list->EditBox(), Qt::Key_Escape);
            }
        }
        EXPECT_FALSE(list->ComboBox()->isVisible()) << NameOf(c.kind);
    }
}

TEST_F(ListInDialog, ADoubleClickBelowTheRowsOpensNothing) {
    Add(Kind::Pocsag);
    const QRect last = list->visualRect(list->Model().index(1, 3));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, {last.center().x(), last.bottom() + 40});
    EXPECT_FALSE(list->EditBox()->isVisible());
    EXPECT_EQ(list->EditRow(), -1);
}

TEST_F(ListInDialog, EnterWritesTheTextIntoTheCellWithoutPressingTheDefaultButton) {
    // A shortcut of the window on Enter or Escape must not take the editor's keys either.
    QAction action(&dialog);
    action.setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Escape)});
    action.setShortcutContext(Qt::WindowShortcut);
    dialog.addAction(&action);
    int shortcuts = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++shortcuts; });
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        Add(Kind::Pocsag);
        const std::vector<QString> before = AllCells(*list);
        EditAndType(1, 7, QStringLiteral("typed"));
        QTest::keyClick(list->EditBox(), key);
        EXPECT_FALSE(list->EditBox()->isVisible());
        EXPECT_EQ(list->Model().Cell(1, 7), QStringLiteral("typed"));
        std::vector<QString> expected = before;
        expected[static_cast<std::size_t>(1 * 8 + 7)] = QStringLiteral("typed");
        EXPECT_EQ(AllCells(*list), expected);  // no other cell changed
        EXPECT_EQ(defaultClicks, 0);
        EXPECT_TRUE(dialog.isVisible());
    }
    EditAndType(0, 7, QStringLiteral("abandoned"));
    QTest::keyClick(list->EditBox(), Qt::Key_Escape);
    EXPECT_EQ(shortcuts, 0);
}

TEST_F(ListInDialog, LosingTheFocusEndsTheEditKeepingTheTypedText) {
    Add(Kind::Dmr);
    EditAndType(0, 2, QStringLiteral("4711"));
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(list->EditBox()->isVisible());
    EXPECT_EQ(list->Model().Cell(0, 2), QStringLiteral("4711"));

    // A click elsewhere in the list ends it the same way.
    EditAndType(1, 1, QStringLiteral("99"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 3));
    EXPECT_FALSE(list->EditBox()->isVisible());
    EXPECT_EQ(list->Model().Cell(1, 1), QStringLiteral("99"));
}

TEST_F(ListInDialog, EscapeAbandonsTheEditAndKeepsTheDialogOpen) {
    Add(Kind::Adsb);
    const std::vector<QString> before = AllCells(*list);
    EditAndType(0, 2, QStringLiteral("XYZ99"));
    QTest::keyClick(list->EditBox(), Qt::Key_Escape);
    EXPECT_FALSE(list->EditBox()->isVisible());
    EXPECT_EQ(AllCells(*list), before);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    // The focus loss that hiding the box causes must not write the text after all.
    other->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(AllCells(*list), before);
}

TEST_F(ListInDialog, StartingToResizeAColumnEndsTheEditKeepingTheTypedText) {
    Add(Kind::Acars);
    EditAndType(0, 7, QStringLiteral("resized"));
    list->horizontalHeader()->resizeSection(3, 120);
    EXPECT_FALSE(list->EditBox()->isVisible());
    EXPECT_EQ(list->Model().Cell(0, 7), QStringLiteral("resized"));
}

TEST_F(ListInDialog, ClearingTheListAbandonsAnOpenEdit) {
    Add(Kind::Pocsag);
    EditAndType(1, 2, QStringLiteral("gone"));
    list->DeleteAllItems();
    EXPECT_FALSE(list->EditBox()->isVisible());
    EXPECT_EQ(list->Model().rowCount(), 0);
    static_cast<CPocsagListCtrl*>(list)->AddRow(PocsagRow{"1", "", "", "", "", "", ""});
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(Row(*list, 0), (std::vector<QString>{"1", "1", "", "", "", "", "", ""}));
}

TEST_F(ListInDialog, TheEditBoxCoversTheCellScrollingItIntoViewFirst) {
    struct Case {
        const char* what;
        int listWidth;
        int column;
        bool scrolledRight;  // start at the far right of the list
        int cellLeft;        // expected left edge of the cell after the edit opened; -1: right edge at the client width
    };
    // POCSAG columns: Index 50, Code 80, Time 80, Date 120, Mode 100, Type 80, Bitrate 80, Message 360.
    const Case cases[] = {
        {"visible cell", 1250, 3, false, 50 + 80 + 80},
        {"cell beyond the right edge", 500, 7, false, -1},
        {"cell wider than the list", 300, 7, false, 0},
        {"cell left of the view", 400, 1, true, 0},
    };
    for (const Case& c : cases) {
        Add(Kind::Pocsag);
        list->resize(c.listWidth, 300);
        QCoreApplication::processEvents();
        QScrollBar* bar = list->horizontalScrollBar();
        if (c.scrolledRight) bar->setValue(bar->maximum());
        const int startScroll = bar->value();
        list->EditCell(1, c.column);
        ASSERT_TRUE(list->EditBox()->isVisible()) << c.what;
        const int client = list->viewport()->width();
        const QRect cell = list->visualRect(list->Model().index(1, c.column));
        if (c.cellLeft < 0) {
            EXPECT_EQ(cell.x() + cell.width(), client) << c.what;
        } else {
            EXPECT_EQ(cell.x(), c.cellLeft) << c.what;
        }
        if (c.listWidth == 1250) {
            EXPECT_EQ(bar->value(), startScroll) << c.what << ": a visible cell scrolls nothing";
        }
        const QRect box = list->EditBox()->geometry();
        EXPECT_EQ(list->EditBox()->parentWidget(), list->viewport());
        EXPECT_EQ(box.x(), cell.x()) << c.what;
        EXPECT_EQ(box.y(), cell.y() - 1) << c.what;
        EXPECT_EQ(box.height(), cell.height() + 2) << c.what;
        EXPECT_EQ(box.x() + box.width(), std::min(cell.x() + cell.width(), client - 4)) << c.what;
        QTest::keyClick(list->EditBox(), Qt::Key_Escape);
    }
}

TEST_F(ListInDialog, EditingAnotherCellFirstEndsTheOpenEdit) {
    Add(Kind::Acars);
    EditAndType(0, 1, QStringLiteral("first"));
    list->EditCell(1, 2);
    EXPECT_EQ(list->Model().Cell(0, 1), QStringLiteral("first"));
    EXPECT_EQ(list->EditBox()->text(), QStringLiteral("H1"));
    EXPECT_EQ(list->EditRow(), 1);
    EXPECT_EQ(list->EditColumn(), 2);
}

// Stands in for the main window.
struct VoiceIdOwner : IVoiceIdReceiver {
    void OnSelectVoiceId(int voiceId) override { selected.push_back(voiceId); }
    std::vector<int> selected;
};

TEST_F(ListInDialog, AClickOnATetraRowPostsItsVoiceId) {
    auto* tetra = AddEmpty<CTetraModeListCtrl>({10, 10, 1000, 300});
    tetra->AddRow(TetraRow{5, 11, 12, 0, 1, 1, 0, 0, 42});
    tetra->AddRow(TetraRow{6, 21, 22, 0, 1, 1, 0, 0, 0});  // no voice id: the cell stays empty
    tetra->AddRow(TetraRow{7, 31, 32, 0, 1, 1, 0, 0, 1234567});
    QCoreApplication::processEvents();
    VoiceIdOwner owner;
    tetra->SetVoiceIdReceiver(&owner);
    EXPECT_EQ(tetra->VoiceId(), -1);

    struct Case {
        const char* what;
        QPoint at;
        int voiceId;
    };
    const QRect last = list->visualRect(list->Model().index(2, 9));
    const Case cases[] = {
        {"first row, on its call id", CellCentre(0, 1), 42},
        {"third row", CellCentre(2, 4), 1234567},
        {"row without a voice id", CellCentre(1, 9), 0},
        {"empty space below the rows", {last.center().x(), last.bottom() + 40}, 0},
        {"first row again", CellCentre(0, 9), 42},
    };
    for (const Case& c : cases) {
        owner.selected.clear();
        SendClick(tetra->viewport(), c.at);
        EXPECT_EQ(tetra->VoiceId(), c.voiceId) << c.what;
        EXPECT_TRUE(owner.selected.empty()) << c.what << ": posted, not sent during the click";
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.selected, std::vector<int>{c.voiceId}) << c.what;
    }

    // A right click selects nothing.
    owner.selected.clear();
    SendMouse(tetra->viewport(), QEvent::MouseButtonPress, CellCentre(2, 1), Qt::RightButton, Qt::RightButton);
    SendMouse(tetra->viewport(), QEvent::MouseButtonRelease, CellCentre(2, 1), Qt::NoButton, Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(tetra->VoiceId(), 42);
    EXPECT_TRUE(owner.selected.empty());
    // A receiver taken away before the post runs hears nothing.
    SendClick(tetra->viewport(), CellCentre(2, 1));
    tetra->SetVoiceIdReceiver(nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.selected.empty());
}

TEST_F(ListInDialog, UpdateRowRewritesTheRowInPlace) {
    auto* tetra = AddEmpty<CTetraModeListCtrl>();
    tetra->AddRow(TetraRow{17, 2001, 3002, 0, 0, 0, 0, 0, 0});
    tetra->AddRow(TetraRow{18, 2002, 3003, 0, 1, 1, 1, 1, 9});
    const std::vector<QString> second = Row(*tetra, 1);
    QSignalSpy inserted(&tetra->Model(), &QAbstractItemModel::rowsInserted);

    tetra->UpdateRow(0, TetraRow{17, 2001, 3002, 4003, 0, -1, 1, 6, 12});
    EXPECT_EQ(Row(*tetra, 0), (std::vector<QString>{"0", "17", "2001", "3002", "4003", "0", "Full Duplex", "0", "6",
                                                    "12"}));
    tetra->UpdateRow(0, TetraRow{17, 2001, 3002, 0, 2, 3, 1, 0, 0});
    EXPECT_EQ(Row(*tetra, 0), (std::vector<QString>{"0", "17", "2001", "3002", "4003", "2", "Full Duplex", "3", "6",
                                                    "12"}));
    EXPECT_EQ(Row(*tetra, 1), second);
    EXPECT_EQ(tetra->Model().rowCount(), 2);
    EXPECT_EQ(tetra->RowCounter(), 2);
    EXPECT_EQ(inserted.count(), 0);

    // A row that does not exist changes nothing.
    const std::vector<QString> all = AllCells(*tetra);
    for (int row : {2, 100, -1}) tetra->UpdateRow(row, TetraRow{99, 99, 99, 99, 99, 99, 99, 99, 99});
    EXPECT_EQ(AllCells(*tetra), all);

    auto* adsb = new CADSBListCtrl(&dialog);
    adsb->InitList();
    AdsbRow aircraft;
    aircraft.icao = 0xABC;
    aircraft.latitude = 48.5;
    aircraft.messageCount = 1;
    adsb->AddRow(aircraft);
    adsb->AddRow(AdsbRow{});
    aircraft.latitude = 0.0;  // lost position: the cell keeps the last one
    aircraft.altitude = 500;
    aircraft.messageCount = 2;
    adsb->UpdateRow(0, aircraft);
    EXPECT_EQ(Row(*adsb, 0), (std::vector<QString>{"1", "abc", "", "500", "", "", "48.500000", "", "2", "", ""}));
    adsb->UpdateRow(2, aircraft);
    EXPECT_EQ(Row(*adsb, 1), (std::vector<QString>{"2", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(adsb->Model().rowCount(), 2);
    delete adsb;
}

TEST_F(ListInDialog, TheRowCounterNumbersTheRowsUntilTheListIsCleared) {
    Add(Kind::Dmr, 3);
    EXPECT_EQ(list->RowCounter(), 3);
    EXPECT_EQ(list->Model().Cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(list->Model().Cell(2, 0), QStringLiteral("3"));
    list->DeleteAllItems();
    EXPECT_EQ(list->RowCounter(), 0);
    EXPECT_EQ(list->Model().rowCount(), 0);
    static_cast<CDMRModeListCtrl*>(list)->AddRow(DmrRow{0, 0, -1, -1, 0});
    EXPECT_EQ(Row(*list, 0), (std::vector<QString>{"1", "Base", "", "Individual"}));
    EXPECT_EQ(list->RowCounter(), 1);
}

TEST_F(ListInDialog, DmrPocsagAndAdsbRowsAlternateInColour) {
    const QColor even(240, 247, 249), odd(229, 232, 239);
    for (Kind kind : kAllKinds) {
        Add(kind, 3);
        const bool alternates = kind == Kind::Dmr || kind == Kind::Pocsag || kind == Kind::Adsb;
        const QAbstractItemModel& model = list->Model();
        for (int row = 0; row < 3; ++row) {
            const QVariant background = model.index(row, 1).data(Qt::BackgroundRole);
            if (alternates) {
                EXPECT_EQ(background.value<QColor>(), row % 2 == 0 ? even : odd) << NameOf(kind) << " row " << row;
                EXPECT_EQ(model.index(row, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
            } else {
                EXPECT_FALSE(background.isValid()) << NameOf(kind);
            }
        }
    }

    // On the screen: an empty cell shows its row's colour, and the space below the rows the odd colour.
    Add(Kind::Dmr, 0);
    for (int i = 0; i < 3; ++i) static_cast<CDMRModeListCtrl*>(list)->AddRow(DmrRow{0, -1, -1, -1, 9});
    QCoreApplication::processEvents();
    const QImage image = list->viewport()->grab().toImage();
    const auto colourAt = [&](QPoint p) { return QColor(image.pixel(p)); };
    const QRect row1 = list->visualRect(list->Model().index(1, 2));
    const QRect row2 = list->visualRect(list->Model().index(2, 2));
    EXPECT_EQ(colourAt(row1.center()), odd);
    EXPECT_EQ(colourAt(row2.center()), even);
    EXPECT_EQ(colourAt({row2.center().x(), row2.bottom() + 20}), odd);
}

TEST_F(ListInDialog, TenThousandPagesArriveInOneInsertion) {
    auto* pocsag = AddEmpty<CPocsagListCtrl>();
    pocsag->AddRow(PocsagRow{"1", "", "", "", "", "", "before"});
    std::vector<PocsagRow> pages(10000);
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i] = {std::to_string(1000000 + i), "10:00:00", "", "", "", "", "page " + std::to_string(i)};
    QSignalSpy inserted(&pocsag->Model(), &QAbstractItemModel::rowsInserted);
    pocsag->AddRows(pages);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 10000);
    EXPECT_EQ(pocsag->Model().rowCount(), 10001);
    EXPECT_EQ(pocsag->RowCounter(), 10001);
    EXPECT_EQ(Row(*pocsag, 10000), (std::vector<QString>{"10001", "1009999", "10:00:00", "", "", "", "", "page 9999"}));
    EXPECT_EQ(pocsag->Model().Cell(1, 7), QStringLiteral("page 0"));
    QCoreApplication::processEvents();
}

TEST_F(ListInDialog, ACellTooNarrowForItsTextShowsItAsATip) {
    auto* pocsag = AddEmpty<CPocsagListCtrl>();
    const std::string longText(400, 'W');
    pocsag->AddRow(PocsagRow{"7", "", "", "", "", "", longText});
    QCoreApplication::processEvents();
    QToolTip::hideText();
    const auto tipAt = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(CellCentre(0, 0)), QString());  // "1" fits its cell
    EXPECT_EQ(tipAt(CellCentre(0, 7)), QString::fromStdString(longText));
    QToolTip::hideText();
}

TEST_F(ListInDialog, TheEditorsWaitHiddenWithTheirIdsAndFonts) {
    Add(Kind::Tetra);
    CCellEditBox* edit = list->EditBox();
    CCellComboBox* combo = list->ComboBox();
    EXPECT_EQ(ui::ControlId(*edit), 1000);
    EXPECT_EQ(ui::ControlId(*combo), 1001);
    EXPECT_TRUE(edit->isHidden());
    EXPECT_TRUE(combo->isHidden());
    EXPECT_EQ(Items(*combo), (QStringList{"Text 1", "Text 2", "Text 3", "Text 4", "Text 5", "Text 6", "Text 7"}));
    EXPECT_EQ(edit->font().pixelSize(), 14);
    EXPECT_EQ(edit->font().weight(), QFont::Black);
    EXPECT_TRUE(edit->font().italic());
    EXPECT_TRUE(edit->font().fixedPitch());
    EXPECT_EQ(combo->font().pixelSize(), 14);
    EXPECT_EQ(combo->font().weight(), QFont::Medium);
    EXPECT_FALSE(combo->font().italic());
    // A second InitList creates nothing more.
    list->InitList();
    EXPECT_EQ(list->EditBox(), edit);
    EXPECT_EQ(list->viewport()->findChildren<CCellEditBox*>().size(), 1);
}

TEST_F(ListInDialog, TheComboBoxOpensOnTheDownArrowNotOnF4AndEndsOnAChoice) {
    Add(Kind::Tetra);
    CCellComboBox* combo = list->ComboBox();
    combo->setGeometry(0, 0, 120, 24);
    combo->show();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_F4);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(combo->currentIndex(), 0);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_FALSE(combo->isHidden()) << "opening its own list does not end the edit";
    EXPECT_EQ(combo->currentIndex(), 0);  // opened, not stepped
    combo->hidePopup();
    // The last edit has ended and its cell has been rewritten since: a choice in the combo box
    // writes nothing, least of all the edit box's old text.
    EditAndType(0, 1, QStringLiteral("typed"));
    QTest::keyClick(list->EditBox(), Qt::Key_Return);
    static_cast<CTetraModeListCtrl*>(list)->UpdateRow(0, TetraRow{5, 11, 12, 13, 1, 1, 1, 1, 7});
    const std::vector<QString> before = AllCells(*list);
    combo->show();
    emit combo->activated(3);
    EXPECT_TRUE(combo->isHidden());
    EXPECT_EQ(AllCells(*list), before);  // no cell was being edited
    combo->show();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_TRUE(combo->isHidden());
    EXPECT_EQ(defaultClicks, 0);
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
