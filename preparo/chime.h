#pragma once
// The order-ready board's chime: a short sound of the project's own. Where
// no audio output exists (or Qt Multimedia was not built in) it stays
// silent; the board works the same.

#include <QObject>

class QSoundEffect;

namespace quorbit::preparo {

class Chime : public QObject {
    Q_OBJECT
public:
    explicit Chime(QObject *parent = nullptr);
    void play();
    int plays() const { return m_plays; }  // how many times it was asked to sound
    bool audible() const;

private:
    QSoundEffect *m_effect = nullptr;
    int m_plays = 0;
};

}  // namespace quorbit::preparo
