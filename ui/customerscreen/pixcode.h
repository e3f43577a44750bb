#pragma once
// A Pix code on screen: the QR image ("imgPix") as large as the space allows
// in whole pixels per module, with its "Pix Copia e Cola" text
// ("lblPixCopiaECola") under it. Used by the customer's screen and by the
// operator's full-screen code.

#include <QLabel>
#include <QString>
#include <QWidget>

namespace quorbit {

// A label that breaks its text anywhere (a payload has no blanks to break at).
class CodeTextLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};

class PixCodeView : public QWidget {
    Q_OBJECT
public:
    explicit PixCodeView(QWidget *parent = nullptr);
    void setPayload(const QString &payload);
    QString payload() const { return m_payload; }
    // The image shown (null when there is no code).
    QImage image() const { return m_image; }
    // Pixels per module of the image shown.
    int moduleSize() const { return m_scale; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void redraw();

    QString m_payload;
    QImage m_image;
    int m_scale = 0;
    QLabel *imgPix = nullptr;
    CodeTextLabel *lblPixCopiaECola = nullptr;
};

}  // namespace quorbit
