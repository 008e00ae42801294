#include "drill/sound_output.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <memory>

namespace
{

quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint16 le16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

SoundResult failure(int code, const QString &text)
{
    return {code, text};
}

} // namespace

SoundResult soundNeverEnded()
{
    return failure(kSoundDeviceNotReady,
                   QStringLiteral("音声の再生が終わりません。出力装置を確かめてください。"));
}

SoundResult unplayableWave(const QString &path)
{
    return failure(kSoundInvalidFile,
                   QStringLiteral("このファイルは再生できません。形式が正しくありません。%1").arg(path));
}

std::optional<WaveHeader> readWaveHeader(const QByteArray &bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    constexpr quint16 kExtensible = 0xFFFE;
    quint32 byteRate = 0;
    std::optional<quint16> coding;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = le32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= bytes.size()) {
            coding = le16(bytes, body);
            byteRate = le32(bytes, body + 8);
            // An extensible wave names its coding in the first two bytes of its sub-format.
            if (coding == kExtensible && size >= 40 && body + 40 <= bytes.size())
                coding = le16(bytes, body + 24);
        } else if (id == "data") {
            if (!coding || byteRate == 0)
                return std::nullopt;
            // The byte rate is the file's word: an hour at most, however slow it claims to be.
            constexpr qint64 kLongestMs = 3600 * 1000;
            const qint64 available = std::min<qint64>(size, bytes.size() - body);
            return WaveHeader{*coding, static_cast<int>(std::min(available * 1000 / byteRate, kLongestMs))};
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

SoundResult SystemSoundOutput::play(const QString &waveFile)
{
    if (!QFileInfo(waveFile).isFile())
        return failure(kSoundFileNotFound,
                       QStringLiteral("指定されたファイルが見つかりません。%1").arg(waveFile));
    QFile file(waveFile);
    if (!file.open(QIODevice::ReadOnly))
        return failure(kSoundInvalidFile,
                       QStringLiteral("ファイルを開けません。%1（%2）").arg(waveFile, file.errorString()));
    const std::optional<WaveHeader> header = readWaveHeader(file.readAll());
    file.close();
    if (!header)
        return unplayableWave(waveFile);
    if (!playsCoding(header->coding))
        return failure(
            kSoundInvalidFile,
            QStringLiteral("このファイルは再生できません。この圧縮形式（%1）には対応していません。%2")
                .arg(QString::number(header->coding), waveFile));

    // The sound plays on a thread of its own: an audio server that stops answering
    // holds the media calls without end, and the window must go on all the same. Such
    // a thread is left to end by itself whenever the server answers again.
    struct Outcome {
        QMutex mutex;
        std::optional<SoundResult> result;
    };
    const auto outcome = std::make_shared<Outcome>();
    const QString path = QFileInfo(waveFile).absoluteFilePath();
    const int durationMs = header->durationMs;
    QThread *player = QThread::create([outcome, path, durationMs] {
        const SoundResult result = playToTheEnd(path, durationMs);
        const QMutexLocker lock(&outcome->mutex);
        outcome->result = result;
    });
    QObject::connect(player, &QThread::finished, player, &QObject::deleteLater);
    QEventLoop loop;
    QObject::connect(player, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kLoadTimeoutMs + durationMs + kEndMarginMs + 1000, &loop, &QEventLoop::quit);
    player->start();
    loop.exec();
    const QMutexLocker lock(&outcome->mutex);
    return outcome->result.value_or(soundNeverEnded());
}
