// The sound through the Windows media control interface, as the classroom's PCs have
// always played it.
#include "drill/sound_output.h"

#include "core/paths.h"

// The interface plays whatever coding Windows has a codec for (IMA and MS ADPCM, MP3 in
// a wave file, ...), and the schools' own sound files have always counted on that; for
// any other it reports its own error.
bool playsCoding(quint16)
{
    return true;
}

SoundResult playToTheEnd(const QString &path, int)
{
    std::string text;
    const int code = platform::playWave(systemPath(path).c_str(), text);
    if (code == 0)
        return {};
    return {code, QString::fromStdString(text)};
}
