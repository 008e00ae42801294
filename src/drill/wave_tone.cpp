/*
 * Builds RIFF wave bytes from a list of tones. toneSamples renders them as 16-bit mono samples,
 * and pcmWave or imaAdpcmWave wraps those in a format chunk and a data chunk, with a fact chunk
 * for ADPCM. toneWave then puts the RIFF header and its size before them. writeToneWave does all
 * of this at 22050 samples a second and writes the bytes to a file.
 */
#include "drill/wave_tone.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
void appendLe32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// The size field gives the body's own length. An odd body gets one padding byte after it, which a
// reader skips by adding size & 1.
void appendChunk(QByteArray &out, const char *id, const QByteArray &body)
{
    out.append(id, 4);
    appendLe32(out, body.size());
    out.append(body);
    if (body.size() & 1)
        out.append('\0');
}

QList<qint16> toneSamples(const QList<Tone> &tones, int sampleRate)
{
    QList<qint16> samples;
    for (const Tone &tone : tones) {
        // At 22050 Hz a 100 ms tone gives 2205 samples and a fade of min(551, 220) = 220 samples,
        // 10 ms at each end. A tone of under four samples has a fade of 0 and no ramp, so no
        // division by zero happens.
        const int count = sampleRate * tone.milliseconds / 1000;
        const int fade = std::min(count / 4, sampleRate / 100);
        for (int i = 0; i < count; ++i) {
            double envelope = 1.0;
            if (i < fade)
                envelope = double(i) / fade;
            else if (i >= count - fade)
                envelope = double(count - 1 - i) / fade;
            // A frequency of 0 or less gives silence of the tone's length. The amplitude is half
            // of full scale, which rounds to peaks of ±16384, and the phase starts again from 0
            // for each tone.
            const double value =
                tone.frequencyHz > 0
                    ? 0.5 * envelope * std::sin(2 * std::numbers::pi * tone.frequencyHz * i / sampleRate)
                    : 0.0;
            samples.append(static_cast<qint16>(std::lround(value * 32767)));
        }
    }
    return samples;
}

// The format chunk's common part: coding, one channel, rates and sizes.
QByteArray formatBody(quint16 coding, int sampleRate, int byteRate, int blockAlign, int bitsPerSample)
{
    QByteArray body;
    appendLe16(body, coding);
    appendLe16(body, 1);
    appendLe32(body, sampleRate);
    appendLe32(body, byteRate);
    appendLe16(body, blockAlign);
    appendLe16(body, bitsPerSample);
    return body;
}

QByteArray pcmWave(const QList<qint16> &samples, int sampleRate)
{
    QByteArray data;
    for (const qint16 sample : samples)
        appendLe16(data, static_cast<quint16>(sample));
    QByteArray chunks;
    appendChunk(chunks, "fmt ", formatBody(1, sampleRate, sampleRate * 2, 2, 16));
    appendChunk(chunks, "data", data);
    return chunks;
}

// IMA ADPCM: each sample is told as a 4-bit step from the one before, the step size
// following the signal up and down a fixed table. Blocks of 512 bytes each begin afresh
// with one sample in full, so that a player can start at any block.
constexpr int kImaBlockBytes = 512;
// 512 bytes, less the 4-byte header (first sample, step index, a zero byte), leave 508 bytes of
// two nibbles each: 1016 samples, plus the one in the header, make 1017.
constexpr int kImaSamplesPerBlock = (kImaBlockBytes - 4) * 2 + 1;
constexpr int kImaSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndexChange[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// The nibble that brings the decoder's predicted sample closest to sample, and the
// decoder's state after it: the encoder follows the decoder exactly, so errors never add up.
int imaNibble(int sample, int &predicted, int &index)
{
    // Example: from predicted 0, index 0 (step 7) and sample 10. 10 ≥ 7 sets bit 4 and leaves 3; 3
    // ≥ 3 sets bit 2 and leaves 0; 0 < 1 leaves bit 1 clear. The nibble is 6 and delta is 0 + 7 +
    // 3 = 10, so the prediction lands on 10 exactly.
    int step = kImaSteps[index];
    int difference = sample - predicted;
    int nibble = 0;
    if (difference < 0) {
        nibble = 8;
        difference = -difference;
    }
    int delta = step >> 3;
    for (int bit = 4; bit > 0; bit >>= 1, step >>= 1) {
        if (difference >= step) {
            nibble |= bit;
            difference -= step;
            delta += step;
        }
    }
    // Both stay within what a 16-bit sample, the one-byte header field and the 89-entry step table
    // can hold.
    predicted = std::clamp(predicted + ((nibble & 8) ? -delta : delta), -32768, 32767);
    index = std::clamp(index + kImaIndexChange[nibble & 7], 0, 88);
    return nibble;
}

QByteArray imaAdpcmWave(QList<qint16> samples, int sampleRate)
{
    const qsizetype count = samples.size();
    // Whole blocks only, the last filled with silence; the fact chunk tells the real length.
    samples.resize((count + kImaSamplesPerBlock - 1) / kImaSamplesPerBlock * kImaSamplesPerBlock, 0);
    QByteArray data;
    // The step index carries over from block to block and is written into each header. The
    // prediction instead starts again from each block's first sample, which is stored in full.
    int index = 0;
    for (qsizetype block = 0; block < samples.size(); block += kImaSamplesPerBlock) {
        int predicted = samples[block];
        appendLe16(data, static_cast<quint16>(samples[block]));
        data.append(char(index));
        data.append('\0');
        // Pairs of samples go into one byte each, the earlier sample in the low nibble, which
        // makes 508 bytes per block.
        for (qsizetype i = block + 1; i < block + kImaSamplesPerBlock; i += 2) {
            const int low = imaNibble(samples[i], predicted, index);
            const int high = imaNibble(samples[i + 1], predicted, index);
            data.append(char(low | high << 4));
        }
    }
    // At 22050 Hz the byte rate is 22050 × 512 / 1017, 11100 in whole bytes; readWaveHeader turns
    // that into the playing time.
    QByteArray format =
        formatBody(0x11, sampleRate, sampleRate * kImaBlockBytes / kImaSamplesPerBlock, kImaBlockBytes, 4);
    appendLe16(format, 2); // the extra bytes that follow
    appendLe16(format, kImaSamplesPerBlock);
    QByteArray fact;
    appendLe32(fact, static_cast<quint32>(count));
    QByteArray chunks;
    appendChunk(chunks, "fmt ", format);
    appendChunk(chunks, "fact", fact);
    appendChunk(chunks, "data", data);
    return chunks;
}
} // namespace

QByteArray toneWave(const QList<Tone> &tones, int sampleRate, WaveCoding coding)
{
    const QList<qint16> samples = toneSamples(tones, sampleRate);
    const QByteArray chunks =
        coding == WaveCoding::ImaAdpcm ? imaAdpcmWave(samples, sampleRate) : pcmWave(samples, sampleRate);
    QByteArray wave("RIFF");
    // The RIFF size counts the "WAVE" tag and the chunks, but not the 8 bytes of the RIFF header
    // itself.
    appendLe32(wave, 4 + chunks.size());
    wave.append("WAVE");
    wave.append(chunks);
    return wave;
}

bool writeToneWave(const QString &path, const QList<Tone> &tones, WaveCoding coding)
{
    QFile file(path);
    // Returns false when the file cannot be opened or when fewer bytes than the wave holds were
    // written.
    const QByteArray wave = toneWave(tones, 22050, coding);
    return file.open(QIODevice::WriteOnly) && file.write(wave) == wave.size();
}
