// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A framed panel with its caption: the command panel and its three
// sub-panels. It lies on top of the picture and covers it where it stands.

#include <QGroupBox>
#include <QPointer>

namespace quintavelo {

class pannello : public QGroupBox {
    Q_OBJECT
public:
    pannello(QWidget* genitore, const char* nome, const char* didascalia, QRect r, QColor sfondo,
             QColor colore_didascalia);

    // Where the frame runs (the caption sits in its top edge) and where the
    // caption lies; everything else of the panel not covered by a control
    // has exactly the panel's colour.
    QRect cornice() const;
    QRect didascalia() const;

protected:
    // The style would shade the panel's inside: the panel draws its own
    // frame and caption on its exact ground.
    void paintEvent(QPaintEvent* e) override;
    // A hidden control keeps the focus, and keys would still reach it: as the
    // panel hides, the window takes the focus, and the panel gives it back
    // when it shows again, if nothing else took it meanwhile.
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QPointer<QWidget> fuoco_;
};

}  // namespace quintavelo
