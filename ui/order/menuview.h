#pragma once
// The product menu on the screen: one card per group of the menu (a heading
// over its keys), laid out in columns that fill the area given to it.
//
// The groups keep the menu's order, top to bottom and then left to right;
// the columns are balanced so none stands much emptier than another, the
// keys grow to fill the height and the columns to fill the width, and a group
// too tall for a column spreads over two or more. A key is never narrower
// than its caption broken in two lines. When the menu is wider than the area
// it scrolls sideways a page at a time: arrow keys at both sides say that
// more is there and move to it, and a page shows whole columns only.

#include "core/menu.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVariantAnimation;

namespace quorbit {

class MenuView : public QWidget {
    Q_OBJECT
public:
    struct Metrics {
        int keyPt = 13;          // caption font
        int headingPt = 14;
        int keyMinHeight = 56;   // a touch target, and room for two lines
        int keyPrefHeight = 64;  // what the column count is planned with
        int keyMaxHeight = 110;
        int keyMinWidth = 130;
        int padding = 7;         // inside a card
        int spacing = 6;         // between keys, and under the heading
        int gap = 8;             // between cards and between columns
        int cueWidth = 44;       // the side arrows, a touch target
    };
    static Metrics fullMetrics();     // the main page of the "lunabela" layout
    static Metrics compactMetrics();  // the reduced layout's main page

    // names: the scroll box's and its content's object names.
    MenuView(const Metrics &m, const QString &scrollName, const QString &contentName, QWidget *parent = nullptr);

    // Builds the cards and keys of a menu; nothing happens when it is the menu shown.
    void setMenu(const Menu &menu);
    void clear();
    bool isEmpty() const { return m_cards.isEmpty(); }
    // Shows or hides the group with this key ("middayPromotion", "waffles").
    void setGroupVisible(const QString &key, bool visible);

    QScrollArea *scrollArea() const { return m_area; }
    // Scrolls to the first page (toEnd false) or the last (toEnd true).
    void scrollToEdge(bool toEnd, bool animated);
    void setAnimationsEnabled(bool on) { m_animations = on; }

    // The panel and scroll-box names of a group, from its key (or its place
    // when the group is the bar's own).
    static QPair<QString, QString> groupNames(const QString &key, int index);
    // A caption broken into two lines near its middle when it is wider than
    // width: at a blank, or after a hyphen ("Segunda-" / "feira").
    static QString wrapCaption(const QString &text, const QFontMetrics &fm, int width);

Q_SIGNALS:
    void buttonClicked(const QString &code, const QString &caption);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Card {
        QString key;
        QFrame *frame = nullptr;
        QLabel *heading = nullptr;
        QScrollArea *box = nullptr;
        QWidget *inner = nullptr;
        QList<QPushButton *> keys;  // the visible ones
        bool shown = true;
    };
    void relayout();
    void scrollPage(int direction);
    void updateCues();
    int keyNeededWidth() const;

    Metrics m;
    Menu m_menu;
    bool m_built = false;
    bool m_animations = true;
    QScrollArea *m_area = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_prev = nullptr, *m_next = nullptr;
    QVariantAnimation *m_scroll = nullptr;
    QList<Card> m_cards;
    int m_stride = 0;  // a column and the gap after it
    int m_page = 0;    // the columns of one page, when scrolling
};

}  // namespace quorbit
