// CCallSignDialog: the modeless, resizable window that draws one call map: a line per call from
// the calling node to the called node, the calling node as a blue dot and the called node as a red
// one, each with its id. The owner shows and hides it, and learns from Closed (WM_CALLSIGN_CLOSED)
// that the user closed it, by the close box or by Escape.
#pragma once

#include <QColor>
#include <QDialog>
#include <QSize>

class CCallMap;
class QPainter;

class CCallSignDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 129;
    static constexpr QSize kTemplateSize{329, 232};  // dialog units
    static constexpr unsigned WM_CALLSIGN_CLOSED = 0x499;
    // The map's rectangle is the client less this on every side.
    static constexpr int kMapInset = 75;
    static constexpr int kNodeRadius = 3;
    // A label of a node left of the centre starts this far left of the node, otherwise this far right.
    static constexpr int kLabelLeftOffset = 50;
    static constexpr int kLabelRightOffset = 5;
    static inline const QColor kFromColour{0, 0, 255};
    static inline const QColor kToColour{255, 0, 0};

    explicit CCallSignDialog(QWidget* parent = nullptr);

    // The map drawn; the owner keeps it alive as long as the window.
    void SetMap(CCallMap* map) { map_ = map; }
    CCallMap* Map() const { return map_; }

    // Draws every link of the map whose two ends are nodes.
    void DrawMap(QPainter& painter) const;
    // What a paint shows, into any painter of the given size: the window's background, then the map.
    void render(QPainter& painter, const QSize& size) const;
    // A new client size: the map's ellipse goes into the client less the inset, and the title
    // becomes "Call Sign".
    void OnSize(int cx, int cy);
    // The user closed the window: Closed is posted to the owner and the window hides.
    void OnClose();

public slots:
    // Escape and the close box both end here.
    void reject() override;

signals:
    // Queued by the owner's connection, as a posted message is.
    void Closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CCallMap* map_ = nullptr;
};
