#pragma once
// A stack of pages that slides the new page in from the right over a still
// picture of the old one sliding out (the central pages and the order
// panel's pages).

#include <QStackedWidget>

namespace quorbit {

class SlidingPages : public QStackedWidget {
    Q_OBJECT
public:
    explicit SlidingPages(const QString &name, QWidget *parent = nullptr);

    // Shows a page of the stack; at once when animations are off, the stack
    // is hidden or nothing is shown yet.
    void slideTo(QWidget *page);
    void setAnimationsEnabled(bool on) { m_animations = on; }

private:
    bool m_animations = true;
};

}  // namespace quorbit
