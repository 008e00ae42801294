// Sounds of our own: short tones as wave files, for the demo classroom and tests.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct Tone {
    double frequencyHz = 440; // 0 is a pause
    int milliseconds = 150;
};

// How the samples are stored: plain 16-bit PCM, or compressed to 4 bits a sample as IMA
// ADPCM, a coding that schools' own sound files use and Windows plays through its codec.
enum class WaveCoding { Pcm, ImaAdpcm };

// A mono wave (RIFF) of the tones played one after another, each with a short fade in
// and out so that it does not click.
QByteArray toneWave(const QList<Tone> &tones, int sampleRate = 22050, WaveCoding coding = WaveCoding::Pcm);

// Writes toneWave(tones) to path; false when the file cannot be written.
bool writeToneWave(const QString &path, const QList<Tone> &tones, WaveCoding coding = WaveCoding::Pcm);
