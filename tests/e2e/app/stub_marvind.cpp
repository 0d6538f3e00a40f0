// A stand-in for the program, used only to prove the test harness: it keeps the program's outward
// behaviour that the end-to-end tests look at and nothing else. Its main window has the program's
// title; with no settings file it first shows the message box of a missing receiver; a close
// request on the main window writes the settings it started from and ends with exit code 0.
// STUB_IGNORE_CLOSE=1 makes it refuse close requests (a program that hangs at close).

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>

#include "config/settings_file.h"

namespace {

class StubWindow : public QMainWindow {
public:
    explicit StubWindow(const config::Settings& settings) : settings_(settings) {
        auto* central = new QWidget(this);
        auto* grid = new QGridLayout(central);
        grid->addWidget(new QLabel("Frequency", central), 0, 0);
        grid->addWidget(new QLabel(QString::number(settings.frequencyHz / 1e6, 'f', 5), central), 0, 1);
        grid->addWidget(new QPushButton("Play", central), 1, 0);
        auto* volume = new QSlider(Qt::Horizontal, central);
        volume->setRange(0, 20);
        volume->setValue(settings.volumePosition);
        grid->addWidget(volume, 1, 1);
        setCentralWidget(central);
        setWindowTitle("Marvind v1.7.0");
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (qEnvironmentVariableIntValue("STUB_IGNORE_CLOSE") == 1) {
            event->ignore();
            return;
        }
        config::SaveSettingsFile(settings_);
        event->accept();
        QCoreApplication::exit(0);
    }

private:
    config::Settings settings_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const config::LoadedSettings loaded = config::LoadSettingsFile();
    StubWindow window(loaded.settings);
    if (!loaded.fromFile) {
        QMessageBox box(QMessageBox::Warning, "Marvind", "No RTL Device Found!", QMessageBox::Ok, &window);
        box.exec();
    }
    window.move(200, 100);
    window.resize(1200, 700);
    window.show();
    return app.exec();
}
