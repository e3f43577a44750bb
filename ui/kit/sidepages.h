#pragma once
// The pages of the main area that open from a key of the functions page
// ("Resumo do Dia", "Editar Cardápio", "Vendas pendentes"). Each feature
// registers its own (registerSummaryPages in ui/summary/summarypage.h); the
// functions page shows one key per page and the main window builds, opens
// and shows the page that key asks for.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace quorbit::ui {

class SidePage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Readies the page just before it shows (a password, the day's figures,
    // the list read again); false leaves the page where it was.
    virtual bool open() = 0;

Q_SIGNALS:
    // "Voltar": back to the functions page.
    void backRequested();
};

class SidePages {
public:
    struct Page {
        QString name;      // the page's objectName
        QString key;       // the objectName of the functions page's key that opens it
        QString caption;   // the key's caption
        std::function<SidePage *()> make;
        // Asked before the page is built or opened; empty when anyone may open it.
        std::function<bool()> allowed;
        // Built with the main window rather than when first opened.
        bool early = false;
    };

    void add(Page page) { m_pages.append(std::move(page)); }
    // In the order they were registered (the order of their keys).
    const QList<Page> &pages() const { return m_pages; }
    const Page *find(const QString &name) const;

private:
    QList<Page> m_pages;
};

}  // namespace quorbit::ui
