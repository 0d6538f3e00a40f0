/*
 * Sends wheel, key and mouse events to a CFreqEdit in a shown dialog and checks which messages
 * reach its receiver. FakeOwner puts both kinds of callback into one list, so a single comparison
 * covers kind, direction, order and number. The fixture starts each test with a fresh window, the
 * text "145.50000" and the focus in the box. A default button that counts its clicks and accepts
 * the dialog reveals an Enter that the box let through.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <utility>
#include <vector>

#include "tests/support/qt_app.h"
#include "ui/freq_edit.h"

// Both message numbers are fixed at compile time, so changing one stops the build.
static_assert(WM_APPLY_FREQUENCY == 0x498);
static_assert(WM_FREQ_EDIT_BEGIN == 0x4b9);

namespace {
using Message = std::pair<unsigned, int>;  // message number, direction (0 for the begin message)

// Stands in for the main dialog and records what the box sends.
struct FakeOwner : IFreqEditReceiver {
    // Enter also applies with direction 0, so the message number is what tells that apart from a
    // begin message.
    void OnApplyFrequency(int direction) override { messages.emplace_back(WM_APPLY_FREQUENCY, direction); }
    void OnFreqEditBegin() override { messages.emplace_back(WM_FREQ_EDIT_BEGIN, 0); }
    std::vector<Message> messages;
};

// The box in a dialog with a default button, so that a leaked Enter would press it.
struct FreqEditInDialog : ::testing::Test {
    void SetUp() override {
        EnsureQtApplication();
        auto* layout = new QVBoxLayout(&dialog);
        // The dialog is the Qt parent of the box and the button and deletes them, so the plain
        // pointers need no cleanup.
        edit = new CFreqEdit(&dialog);
        defaultButton = new QPushButton(QStringLiteral("Default"), &dialog);
        defaultButton->setDefault(true);
        layout->addWidget(edit);
        layout->addWidget(defaultButton);
        QObject::connect(defaultButton, &QPushButton::clicked, [this] { ++defaultClicks; });
        QObject::connect(defaultButton, &QPushButton::clicked, &dialog, &QDialog::accept);
        edit->SetReceiver(&owner);
        edit->setText(QStringLiteral("145.50000"));
        dialog.resize(300, 100);
        dialog.show();
        // The clicks below depend on the laid-out size of the box. If the window never appears,
        // this fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        edit->setFocus();
    }

    // Sends the event straight to the box and returns after it has been handled, so the messages
    // can be checked at once. The pixel delta stays empty, which leaves the angle delta as the
    // sole source of the direction.
    void Wheel(QPoint angleDelta) {
        const QPoint at(5, edit->height() / 2);
        QWheelEvent e(QPointF(at), QPointF(edit->mapToGlobal(at)), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(edit, &e);
    }

    QDialog dialog;
    CFreqEdit* edit = nullptr;
    QPushButton* defaultButton = nullptr;
    int defaultClicks = 0;
    FakeOwner owner;
};

TEST_F(FreqEditInDialog, WheelSendsItsWholeDeltaInOneApplyMessage) {
    struct Case {
        QPoint angleDelta;
        std::vector<Message> expected;
    };
    // Qt counts 120 for a usual wheel notch. Cutting 70000 to 16 bits would give 4464, so the
    // expected 32767 shows that the delta is limited, not truncated.
    const Case cases[] = {
        {{0, 120}, {{WM_APPLY_FREQUENCY, 120}}},    // one notch away from the user: up
        {{0, -120}, {{WM_APPLY_FREQUENCY, -120}}},  // one notch towards the user: down
        {{0, 240}, {{WM_APPLY_FREQUENCY, 240}}},    // two notches in one event: one step, not two
        {{0, -360}, {{WM_APPLY_FREQUENCY, -360}}},
        {{0, 8}, {{WM_APPLY_FREQUENCY, 8}}},        // a touchpad's small delta still steps up
        {{0, 70000}, {{WM_APPLY_FREQUENCY, 32767}}},  // beyond 16 bits: still up, never wrapped to down
        {{120, 0}, {}},                              // a horizontal scroll does not apply the text
    };
    for (const Case& c : cases) {
        // The owner is shared by all rows, so messages of the row before must go first.
        owner.messages.clear();
        Wheel(c.angleDelta);
        EXPECT_EQ(owner.messages, c.expected) << "delta " << c.angleDelta.x() << "," << c.angleDelta.y();
    }
    EXPECT_EQ(edit->text(), QStringLiteral("145.50000"));  // the box itself never steps
}

TEST_F(FreqEditInDialog, EnterAppliesTheTypedTextAndNeverReachesTheDialog) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The main Return key and the keypad's Enter have different key codes, so a box that knew just
    // one would pass the other on to the dialog.
    const Case cases[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const Case& c : cases) {
        owner.messages.clear();
        QTest::keyClick(edit, c.key, c.modifiers);
        EXPECT_EQ(owner.messages, (std::vector<Message>{{WM_APPLY_FREQUENCY, 0}})) << "key " << c.key;
    }
    EXPECT_EQ(defaultClicks, 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("145.50000"));
}

TEST_F(FreqEditInDialog, EnterIsNotTakenByAShortcutOfTheWindow) {
    QAction action(&dialog);
    // Qt offers a key to the focused widget as a shortcut override before it triggers a shortcut.
    // Unless the box claims it there, this action would take the Return and the box would never
    // see a key press.
    action.setShortcut(QKeySequence(Qt::Key_Return));
    action.setShortcutContext(Qt::WindowShortcut);
    dialog.addAction(&action);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(owner.messages, (std::vector<Message>{{WM_APPLY_FREQUENCY, 0}}));
}

TEST_F(FreqEditInDialog, OtherKeysAreTypedAndSendNothing) {
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("433.92"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("433.9"));
    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(FreqEditInDialog, EveryLeftClickSendsTheBeginMessageAndPlacesTheCaret) {
    // Two pixels inside each edge: the left click must put the caret before the first character,
    // the right click behind the last. This shows that the box still lets the line edit handle the
    // click after sending its message.
    const QPoint start(2, edit->height() / 2);
    const QPoint end(edit->width() - 2, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, start);
    const int caretAtStart = edit->cursorPosition();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, end);  // editing has already begun
    const int caretAtEnd = edit->cursorPosition();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, start);
    const std::vector<Message> threeBegins(3, Message{WM_FREQ_EDIT_BEGIN, 0});
    EXPECT_EQ(owner.messages, threeBegins);
    EXPECT_EQ(caretAtStart, 0);
    EXPECT_EQ(caretAtEnd, edit->text().size());

    owner.messages.clear();
    QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, start);
    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(FreqEditInDialog, LeftDoubleClickSendsTheBeginMessage) {
    const QPointF at(5, edit->height() / 2);
    // Qt delivers the second press of a double click as this event type in place of a normal
    // press, so handling presses alone would miss it. Sent on its own here, it must account for
    // the one message.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &dbl);
    EXPECT_EQ(owner.messages, (std::vector<Message>{{WM_FREQ_EDIT_BEGIN, 0}}));
}

TEST_F(FreqEditInDialog, WithoutAReceiverEnterIsStillConsumed) {
    // Enter, wheel and click would each notify the receiver, so all three are tried with none set.
    // The empty list at the end shows that the former owner is no longer called.
    edit->SetReceiver(nullptr);
    QTest::keyClick(edit, Qt::Key_Return);
    Wheel({0, 120});
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(defaultClicks, 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(owner.messages.empty());
}

}  // namespace
