/*
 * Carries out the steps on shared files and folders over platform::File and the platform calls,
 * and turns each platform error code into an IoStatus that names the file. Every step of a
 * SharedFile asks the fault hook first, and a non-zero code from the hook takes the place of the
 * real call. Removing and replacing a file are tried again while another program holds the file
 * for a moment. replaceSharedFileWith writes the new bytes beside the target, then swaps them in.
 * The checksum and the folder listing, creation and sync helpers share the same status mapping.
 */
#include "results/shared_file.h"

#include "core/environment.h"
#include "core/levels.h"
#include "core/paths.h"

#include <QDir>
#include <QFileInfo>

namespace
{

// Busy, Denied and Unreachable get fixed messages for the pupil or teacher; every other outcome
// takes the platform's text for the error code.
QString describe(IoOutcome outcome, int code)
{
    switch (outcome) {
    case IoOutcome::Busy:
        return QStringLiteral("ファイルは他のプログラムが使っています");
    case IoOutcome::Denied:
        return QStringLiteral("先生を呼びなさい。このファイルを開く許可がありません");
    case IoOutcome::Unreachable:
        return QStringLiteral("先生を呼びなさい。共有フォルダにつながりません");
    default:
        return QString::fromStdString(platform::errorText(code));
    }
}

// The results file is opened at every scan under the same name: convert it once, so
// that a scan allocates nothing.
const platform::NativeChar *cachedNativePath(const QString &path)
{
    static QString lastPath;
    static platform::NativeString lastName;
    // The path is converted again only on the first call or when a different path arrives; the
    // returned pointer stays valid until the next call with another path.
    if (lastName.empty() || path != lastPath) {
        lastPath = path;
        lastName = systemPath(path);
    }
    return lastName.c_str();
}

} // namespace

IoStatus ioStatusOf(FileStep step, int code, const QString &path)
{
    // A code of 0 is success: the default Ok status with no description.
    if (code == 0)
        return {};
    const IoOutcome outcome = platform::outcomeOf(step, code);
    // The description reads "message（path）", with the path in the platform's native separators.
    return {outcome, code,
            QStringLiteral("%1（%2）").arg(describe(outcome, code), QDir::toNativeSeparators(path))};
}

IoStatus failedStatus(const QString &what, const QString &path)
{
    return {IoOutcome::Failed, 0, QStringLiteral("%1（%2）").arg(what, QDir::toNativeSeparators(path))};
}

void callTeacherAbout(const IoStatus &status)
{
    const DialogAnswer answer = env().dialogs->message(
        status.description + QStringLiteral("\nOK: もう一度開きます　キャンセル: 終わります"),
        QString::fromUtf8(kProgramTitle), DialogButtons::OkCancel);
    // Any answer but OK ends the program with status 1; after OK the caller tries the step again.
    if (answer != DialogAnswer::Ok)
        env().dialogs->endProgram(1);
}

FileFaultHook &fileFaultHook()
{
    // One hook for the whole program, empty until a test sets it.
    static FileFaultHook hook;
    return hook;
}

namespace
{
int injectedCode(FileStep step, const QString &path)
{
    // An empty hook gives 0, which ioStatusOf treats as no fault.
    return fileFaultHook() ? fileFaultHook()(step, path) : 0;
}

IoStatus injectedFault(FileStep step, const QString &path)
{
    return ioStatusOf(step, injectedCode(step, path), path);
}

// A rename or removal of a file we have just written: an antivirus program or the
// indexer may be reading it.
constexpr int kHeldFileWaitMs = 100;
template <typename Call> IoStatus triedWhileHeld(FileStep step, const QString &path, Call call)
{
    int code = 0;
    // With 20 attempts there are at most 19 waits of 100 ms between the tries.
    for (int attempt = 1; attempt <= kHeldFileAttempts; ++attempt) {
        if (attempt > 1)
            waitResponsive(kHeldFileWaitMs);
        // An injected code replaces the real call for this attempt only.
        code = injectedCode(step, path);
        if (code == 0)
            code = call();
        // Success, or any error the platform does not count as a momentary hold, stops the
        // retries; after the last attempt its code is reported.
        if (!platform::heldForAMoment(code))
            break;
    }
    return ioStatusOf(step, code, path);
}
} // namespace

IoStatus SharedFile::fault(FileStep step) const
{
    return injectedFault(step, m_path);
}

IoStatus SharedFile::open(const QString &path, Mode mode)
{
    // Closing first releases any earlier file and its lock, even when the new open then fails.
    close();
    m_path = path;
    if (IoStatus injected = fault(FileStep::Open); !injected.ok())
        return injected;
    return statusOf(FileStep::Open, m_file.open(cachedNativePath(path), mode));
}

IoStatus SharedFile::tryLock()
{
    if (IoStatus injected = fault(FileStep::Lock); !injected.ok())
        return injected;
    return statusOf(FileStep::Lock, m_file.tryLock());
}

IoStatus SharedFile::unlock()
{
    return statusOf(FileStep::Lock, m_file.unlock());
}

IoStatus SharedFile::size(qint64 &bytes)
{
    int64_t length = 0;
    const int code = m_file.size(length);
    bytes = length;
    // A failure to get the size is reported as a Read step.
    return statusOf(FileStep::Read, code);
}

IoStatus SharedFile::readAll(QByteArray &buffer)
{
    qint64 length = 0;
    if (IoStatus status = size(length); !status.ok())
        return status;
    // The buffer is sized from the file length; it is shrunk to the bytes actually read if the
    // file got shorter in between, and emptied on a failed read.
    buffer.resize(length);
    qint64 done = 0;
    if (IoStatus status = readAt(0, buffer.data(), length, done); !status.ok()) {
        buffer.resize(0);
        return status;
    }
    buffer.resize(done);
    return {};
}

IoStatus SharedFile::readAt(qint64 offset, char *data, qint64 length, qint64 &done)
{
    done = 0;
    if (IoStatus injected = fault(FileStep::Read); !injected.ok())
        return injected;
    int64_t read = 0;
    const IoStatus status = statusOf(FileStep::Read, m_file.readAt(offset, data, length, read));
    done = read;
    return status;
}

IoStatus SharedFile::writeAt(qint64 offset, const char *data, qint64 size)
{
    if (IoStatus injected = fault(FileStep::Write); !injected.ok()) {
        // A 44-byte record therefore leaves 22 bytes written.
        m_file.writeAt(offset, data, size / 2);
        return injected;
    }
    return statusOf(FileStep::Write, m_file.writeAt(offset, data, size));
}

IoStatus SharedFile::truncate(qint64 size)
{
    if (IoStatus injected = fault(FileStep::Truncate); !injected.ok())
        return injected;
    return statusOf(FileStep::Truncate, m_file.truncate(size));
}

IoStatus SharedFile::flush()
{
    if (IoStatus injected = fault(FileStep::Flush); !injected.ok())
        return injected;
    return statusOf(FileStep::Flush, m_file.flush());
}

int &busyWaitCount()
{
    // A counter for the whole program, raised by whileBusy; nothing here resets it.
    static int count = 0;
    return count;
}

IoStatus removeSharedFile(const QString &path)
{
    const platform::NativeString name = systemPath(path);
    return triedWhileHeld(FileStep::Remove, path, [&] { return platform::removeFile(name.c_str()); });
}

IoStatus replaceSharedFile(const QString &target, const QString &replacement)
{
    const platform::NativeString targetName = systemPath(target);
    const platform::NativeString replacementName = systemPath(replacement);
    return triedWhileHeld(FileStep::Replace, target,
                          [&] { return platform::replaceFile(targetName.c_str(), replacementName.c_str()); });
}

IoStatus replaceSharedFileWith(const QString &target, const QByteArray &bytes)
{
    const QString part = target + QStringLiteral(".part");
    // One left by a write cut short may be another account's (the kept drills' folder is
    // every account's), which this one may not empty but may remove.
    IoStatus status = QFileInfo::exists(part) ? removeSharedFile(part) : IoStatus{};
    // Each step runs only if the one before succeeded. On any failure the part file is removed,
    // the result of that removal is ignored, and the first failure is returned.
    if (status.ok())
        status = writeWholeSharedFile(part, bytes);
    if (status.ok())
        status = replaceSharedFile(target, part);
    if (!status.ok())
        removeSharedFile(part);
    return status;
}

IoStatus writeWholeSharedFile(const QString &path, const QByteArray &bytes)
{
    SharedFile file;
    // Replace mode creates the file or empties it.
    IoStatus status = file.open(path, SharedFile::Mode::Replace);
    if (status.ok())
        status = file.writeAt(0, bytes.constData(), bytes.size());
    if (status.ok())
        status = file.flush();
    file.close();
    // The folder is synced only after the flush, so that the file's entry in the folder survives a
    // power cut as well as its bytes.
    if (status.ok())
        status = syncSharedFolder(folderOfPath(path));
    return status;
}

quint64 bytesChecksum(QByteArrayView bytes, quint64 seed)
{
    // FNV-1a: XOR in each byte, then multiply by the 64-bit FNV prime. Passing one piece's result
    // as the seed of the next gives the same value as hashing the two pieces joined.
    quint64 hash = seed;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

IoStatus listSharedFolder(const QString &folder, QStringList &names)
{
    std::vector<platform::NativeString> found;
    const IoStatus status =
        ioStatusOf(FileStep::Read, platform::listFolder(systemPath(folder).c_str(), found), folder);
    // names is rebuilt even when the listing failed, from whatever entries the platform returned.
    names.clear();
    for (const platform::NativeString &name : found)
        names << fromSystemPath(name);
    return status;
}

IoStatus makeSharedFolder(const QString &folder)
{
    return ioStatusOf(FileStep::Open, platform::makeFolder(systemPath(folder).c_str()), folder);
}

IoStatus syncSharedFolder(const QString &folder)
{
    // A folder sync reaches the fault hook as a Flush step with the folder as its path.
    if (IoStatus injected = injectedFault(FileStep::Flush, folder); !injected.ok())
        return injected;
    return ioStatusOf(FileStep::Flush, platform::syncFolder(systemPath(folder).c_str()), folder);
}
