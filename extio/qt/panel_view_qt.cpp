/*
 * Builds the fixed-size panel form from Qt widgets and keeps it in step with the controller. A
 * user action goes from a component's signal through a lambda to the controller, which, once the
 * view is attached, answers with Show while that signal is still being delivered. ShowState then
 * writes the whole state back with signals blocked, which prevents a second round. QtPanelView
 * owns the form, and the form owns its components. Everything here belongs on the Qt application's
 * thread.
 */
#include "extio/qt/panel_view_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QWidget>

namespace extio {

namespace {
// Sizes are in pixels because the layout is in fixed pixels too; at 96 dpi, 8 pt is 10.67 pixels,
// rounded to 11, and 12 pt is 16.
constexpr int kFormFontPixels = 11;       // Tahoma 8 pt
constexpr int kFrequencyFontPixels = 16;  // Verdana 12 pt bold
constexpr int kFrequencyPageStep = 10000;
constexpr int kFrequencyTickInterval = 1000000;
constexpr int kOpacityStep = 16;
constexpr double kOpacityFull = 255.0;
}  // namespace

// The form itself. Closing it from its title bar or with Alt+F4 is refused: only the host hides
// or destroys it.
class PanelWidget final : public QWidget {
 public:
  // The form has no parent widget, so its owner must delete it. The controller is held by
  // reference and must outlive it.
  explicit PanelWidget(PanelController& controller) : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
                                                      controller_(controller) {
    setObjectName("TGuiControlPanel");
    setWindowTitle(kPanelCaption);
    setFixedSize(kPanelWidth, kPanelHeight);
    QFont formFont("Tahoma");
    formFont.setPixelSize(kFormFontPixels);
    setFont(formFont);

    stayOnTop_ = Make<QCheckBox>("StayOnTopCheckBox", "Stay on top", 8, 8, 100, 17);
    auto* frequencyLabel = Make<QLabel>("FrequencyEditLabel", "Fre&quency", 120, 10, 60, 13);
    frequencyEdit_ = Make<QLineEdit>("FrequencyEdit", "0", 180, 4, 130, 24);
    frequencyEdit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont editFont("Verdana");
    editFont.setPixelSize(kFrequencyFontPixels);
    editFont.setBold(true);
    frequencyEdit_->setFont(editFont);
    // The buddy makes the label's mnemonic, Alt+Q, move the focus to the box.
    frequencyLabel->setBuddy(frequencyEdit_);
    // The two arrow buttons share the height of the box: 12 pixels from y 4, then 12 from y 16,
    // against a box of 24 from y 4. Auto-repeat makes a held button step again and again.
    stepUp_ = Make<QToolButton>("FrequencyUpDownUp", "", 312, 4, 17, 12);
    stepUp_->setArrowType(Qt::UpArrow);
    stepUp_->setAutoRepeat(true);
    stepDown_ = Make<QToolButton>("FrequencyUpDownDown", "", 312, 16, 17, 12);
    stepDown_->setArrowType(Qt::DownArrow);
    stepDown_->setAutoRepeat(true);
    Make<QLabel>("HzStaticText", "Hz", 334, 10, 20, 13);
    dac_ = Make<QCheckBox>("DacCheckBox", "DAC", 380, 8, 60, 17);

    auto* filterLabel = Make<QLabel>("FilterComboLabel", "Filter", 8, 40, 30, 13);
    filter_ = Make<QComboBox>("FilterComboBox", "", 40, 36, 130, 21);
    for (const char* text : kPanelFilterTexts) {
      filter_->addItem(text);
    }
    filterLabel->setBuddy(filter_);
    autoFilter_ = Make<QCheckBox>("AutoFilterCheckBox", "Automatic filter selection", 180, 38, 160, 17);
    Make<QLabel>("AlphaLabel", "Opacity", 350, 40, 40, 13);
    opacity_ = Make<QSlider>("AlphaTrackBar", "", 390, 34, 90, 26);
    opacity_->setOrientation(Qt::Horizontal);
    opacity_->setRange(kPanelOpacityMin, kPanelOpacityMax);
    opacity_->setPageStep(kOpacityStep);
    opacity_->setTickInterval(kOpacityStep);
    opacity_->setTickPosition(QSlider::TicksBelow);

    frequency_ = Make<QSlider>("FrequencyTrackBar", "", 0, 80, kPanelWidth, 45);
    frequency_->setOrientation(Qt::Horizontal);
    frequency_->setPageStep(kFrequencyPageStep);
    frequency_->setSingleStep(1);
    frequency_->setTickInterval(kFrequencyTickInterval);
    frequency_->setTickPosition(QSlider::TicksBelow);

    // Connected only after the components are set up. Setting the opacity range moves that slider
    // from 0 to its minimum, and an earlier connection would have passed this on as a user's
    // choice.
    connect(stayOnTop_, &QCheckBox::clicked, this, [this](bool on) { controller_.StayOnTopClicked(on); });
    connect(frequencyEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { controller_.FrequencyTextEdited(text.toStdString()); });
    connect(stepUp_, &QToolButton::clicked, this, [this] { controller_.FrequencyStep(true); });
    connect(stepDown_, &QToolButton::clicked, this, [this] { controller_.FrequencyStep(false); });
    connect(dac_, &QCheckBox::clicked, this, [this](bool on) { controller_.DacClicked(on); });
    connect(filter_, &QComboBox::activated, this, [this](int index) { controller_.FilterChosen(index); });
    connect(autoFilter_, &QCheckBox::clicked, this, [this](bool on) { controller_.AutoFilterClicked(on); });
    // Unlike clicked, textEdited and activated, valueChanged also fires for values set by code, so
    // ShowState depends on its signal blockers for the two sliders.
    connect(opacity_, &QSlider::valueChanged, this, [this](int value) { controller_.OpacityMoved(value); });
    connect(frequency_, &QSlider::valueChanged, this, [this](int value) { controller_.FrequencySliderMoved(value); });

    // The available geometry leaves out task bars and docks; without a screen the window system
    // places the form.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      move(screen->availableGeometry().center() - rect().center());
    }
  }

  void ShowState(const PanelState& state) {
    {
      const QSignalBlocker blocker(frequency_);
      // The range must be set before the value, since a slider caps its value at the current
      // maximum; with the initial maximum of 99, any real frequency would be cut to 99.
      if (frequency_->maximum() != state.frequencyMaximum) {
        frequency_->setRange(0, state.frequencyMaximum);
      }
      frequency_->setValue(state.frequencyPosition);
    }
    {
      const QSignalBlocker blocker(frequencyEdit_);
      const QString text = QString::fromStdString(state.frequencyText);
      // setText puts the cursor at the end, so rewriting identical text would disturb a user
      // typing in the middle of the number.
      if (frequencyEdit_->text() != text) {
        frequencyEdit_->setText(text);
      }
    }
    {
      const QSignalBlocker blocker(filter_);
      filter_->setCurrentIndex(state.filterIndex);
      filter_->setEnabled(state.filterListEnabled);
    }
    SetChecked(autoFilter_, state.autoFilter);
    SetChecked(dac_, state.dac);
    SetChecked(stayOnTop_, state.stayOnTop);
    {
      const QSignalBlocker blocker(opacity_);
      opacity_->setValue(state.opacity);
    }
    // The division is in floating point: 255 gives 1.0 and the minimum of 32 about 0.125, so the
    // form never fades out completely.
    setWindowOpacity(state.opacity / kOpacityFull);
    // The flag is compared first because setting it needlessly would hide and reshow the window on
    // each update.
    const bool onTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (onTop != state.stayOnTop) {
      // Changing a window flag hides the window; it is shown again below when it should be.
      setWindowFlag(Qt::WindowStaysOnTopHint, state.stayOnTop);
    }
    if (state.visible != isVisible()) {
      setVisible(state.visible);
    }
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // An ignored close event leaves the window open; Qt would otherwise hide it.
    if (!controller_.CloseQuery()) {
      event->ignore();
    }
  }

 private:
  // Creates a component as a child of the form, which later deletes it. text must not be null; an
  // empty one leaves the component's own text alone.
  template <typename Component>
  Component* Make(const char* name, const char* text, int x, int y, int w, int h) {
    auto* component = new Component(this);
    component->setObjectName(name);
    // Decided at compile time: sliders and combo boxes have no setText, so for them the block is
    // dropped.
    if constexpr (requires { component->setText(QString()); }) {
      if (text[0] != '\0') {
        component->setText(text);
      }
    }
    component->setGeometry(x, y, w, h);
    return component;
  }

  static void SetChecked(QCheckBox* box, bool checked) {
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
  }

  PanelController& controller_;
  // Not owned through these pointers: the components are children of the form and go with it.
  QCheckBox* stayOnTop_;
  QLineEdit* frequencyEdit_;
  QToolButton* stepUp_;
  QToolButton* stepDown_;
  QCheckBox* dac_;
  QComboBox* filter_;
  QCheckBox* autoFilter_;
  QSlider* opacity_;
  QSlider* frequency_;
};

QtPanelView::QtPanelView(PanelController& controller) : widget_(new PanelWidget(controller)) {}

QtPanelView::~QtPanelView() {
  // A host that quits its application before unloading the plug-in has already lost its widgets'
  // toolkit; deleting the form then would touch freed state.
  if (QCoreApplication::instance() != nullptr) {
    // Takes the child components along.
    delete widget_;
  }
}

void QtPanelView::Show(const PanelState& state) { widget_->ShowState(state); }

// The view keeps ownership; callers must not delete the form or hold the pointer longer than the
// view.
QWidget* QtPanelView::Widget() const { return widget_; }

}  // namespace extio
