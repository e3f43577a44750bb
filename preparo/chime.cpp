/*
 * Plays the ready sound through an effect that exists only if the constructor found an audio
 * output and the silencing variable was not set.
 */
#include "preparo/chime.h"

#ifdef QUORBIT_HAS_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#endif

namespace quorbit::preparo {

Chime::Chime(QObject *parent) : QObject(parent)
{
#ifdef QUORBIT_HAS_MULTIMEDIA
    // QUORBIT_SEM_SOM=1 keeps the board silent (tests, a shop that wants no sound).
    if (!qEnvironmentVariableIsSet("QUORBIT_SEM_SOM") && !QMediaDevices::audioOutputs().isEmpty()) {
        m_effect = new QSoundEffect(this);
        m_effect->setSource(QUrl(QStringLiteral("qrc:/preparo/chime.wav")));
        m_effect->setVolume(0.8f);
    }
#endif
}

bool Chime::audible() const
{
    // Reflects what was found at construction; an output plugged in later does not change it.
    return m_effect != nullptr;
}

void Chime::play()
{
    ++m_plays;
#ifdef QUORBIT_HAS_MULTIMEDIA
    if (m_effect)
        m_effect->play();
#endif
}

}  // namespace quorbit::preparo
