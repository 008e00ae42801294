/*
 * Keeps dated copies of the results and criteria files in a backup folder beside each file, and
 * lists, prunes and describes them. Each copy's name carries the moment it was taken, a sequence
 * number for copies taken within the same second, the reason and the file's name. copyOf parses
 * that name back, so listing works from file names alone. keepBackup writes a copy and then prunes
 * the folder, relying on listBackups' newest-first order to keep a fixed number of daily copies
 * and of other copies for each file.
 */
#include "results/backups.h"

#include "core/environment.h"
#include "core/paths.h"
#include "core/startup.h"
#include "core/text_values.h"
#include "results/results_file.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace
{

const QString kDaily = QStringLiteral("毎日");

QString reasonText(BackupReason reason)
{
    switch (reason) {
    case BackupReason::BeforeChange:
        return QStringLiteral("変更前");
    case BackupReason::BeforeDelete:
        return QStringLiteral("削除前");
    case BackupReason::Daily:
        return kDaily;
    case BackupReason::BeforeCriteriaSave:
        return QStringLiteral("基準変更前");
    case BackupReason::BeforeRestore:
        return QStringLiteral("復元前");
    }
    return {};
}

bool isBackedUpFile(const QString &fileName)
{
    return fileName == QString::fromUtf8(kResultsFileName) ||
           fileName == QString::fromUtf8(kCriteriaFileName);
}

QString fileNameOf(const QString &path)
{
    return path.mid(folderOfPath(path).size());
}

std::optional<BackupCopy> copyOf(const QString &folder, const QString &name)
{
    // Groups are the moment, an optional sequence, a reason without hyphens and a file name that
    // may hold hyphens. A name lacking the middle number has sequence 1; names of other files or
    // with an invalid moment are not copies.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8}-\\d{6})(?:-(\\d+))?-([^-]+)-(.+)$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch() || !isBackedUpFile(match.captured(4)))
        return std::nullopt;
    BackupCopy copy;
    copy.name = name;
    copy.path = folder + name;
    copy.taken = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
    copy.sequence = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
    copy.reason = match.captured(3);
    copy.fileName = match.captured(4);
    if (!copy.taken.isValid() || copy.sequence < 1)
        return std::nullopt;
    return copy;
}

QDateTime now()
{
    // Whole seconds of the day, held to 0..86399 so that a clock value at or past midnight cannot
    // wrap the time into a moment that disagrees with today().
    const int seconds = std::clamp(static_cast<int>(env().clock->timeOfDay()), 0, 86399);
    return QDateTime(env().clock->today(), QTime(0, 0).addSecs(seconds));
}

// Expects copies newest first, as listBackups gives them. Daily and other copies of fileName are
// counted apart, so the copies beyond each kind's limit are the oldest of that kind, and those are
// removed.
void removeBeyondLimits(const QList<BackupCopy> &copies, const QString &fileName)
{
    int changes = 0;
    int dailies = 0;
    for (const BackupCopy &copy : copies) {
        if (copy.fileName != fileName)
            continue;
        const int kept = copy.isDaily() ? ++dailies : ++changes;
        if (kept > (copy.isDaily() ? kDailyCopiesKept : kChangeCopiesKept))
            removeSharedFile(copy.path);
    }
}

} // namespace

bool BackupCopy::isDaily() const
{
    return reason == kDaily;
}

QString backupFolderFor(const QString &filePath)
{
    return folderOfPath(filePath) + QString::fromUtf8(kBackupFolderName) + pathSeparator();
}

QList<BackupCopy> listBackups(const QString &folder)
{
    QStringList names;
    listSharedFolder(folder, names);
    QList<BackupCopy> copies;
    for (const QString &name : names) {
        if (std::optional<BackupCopy> copy = copyOf(folder, name))
            copies << *copy;
    }
    std::sort(copies.begin(), copies.end(), [](const BackupCopy &a, const BackupCopy &b) {
        // Newest first; copies from the same second put the highest sequence first.
        return a.taken != b.taken ? a.taken > b.taken : a.sequence > b.sequence;
    });
    return copies;
}

IoStatus keepBackup(const QString &filePath, const QByteArray &bytes, BackupReason reason)
{
    const QString folder = backupFolderFor(filePath);
    if (IoStatus status = makeSharedFolder(folder); !status.ok())
        return status;
    const QList<BackupCopy> before = listBackups(folder);
    const QDateTime taken = now();
    // Names must differ within one second: the first copy of a second has no number (sequence 1),
    // and the next one gets -2.
    int sequence = 1;
    for (const BackupCopy &copy : before) {
        if (copy.taken == taken)
            sequence = std::max(sequence, copy.sequence + 1);
    }
    const QString fileName = fileNameOf(filePath);
    const QString name = taken.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                         (sequence > 1 ? QStringLiteral("-%1").arg(sequence) : QString()) + u'-' +
                         reasonText(reason) + u'-' + fileName;
    // Named only once whole: a copy cut short by a crash is never taken for one.
    if (IoStatus status = replaceSharedFileWith(folder + name, bytes); !status.ok())
        return status;
    // Listed again so that the copy just written counts towards the limit.
    removeBeyondLimits(listBackups(folder), fileName);
    return {};
}

bool dailyBackupDue(const QString &filePath)
{
    // Looked for in the folder once a day per file: an append then costs nothing more.
    static QString knownPath;
    static QDate knownDay;
    const QDate today = env().clock->today();
    if (knownPath == filePath && knownDay == today)
        return false;
    const QString fileName = fileNameOf(filePath);
    for (const BackupCopy &copy : listBackups(backupFolderFor(filePath))) {
        if (copy.isDaily() && copy.fileName == fileName && copy.taken.date() == today) {
            // Remembered only once a daily copy is found; until then every call looks in the
            // folder again.
            knownPath = filePath;
            knownDay = today;
            return false;
        }
    }
    return true;
}

QString backupLine(const BackupCopy &copy)
{
    QString count;
    if (copy.fileName == QString::fromUtf8(kCriteriaFileName)) {
        const TextFileContents contents = readCp932File(copy.path);
        const qsizetype lines = contents.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size();
        // Non-empty lines less one, never below zero: a table of three lines gives 2.
        count = QStringLiteral("%1レベル").arg(std::max<qsizetype>(lines - 1, 0));
    } else {
        // Whole records only: a trailing fragment shorter than kRecordSize is dropped by the
        // integer division.
        count = QStringLiteral("%1件").arg(QFileInfo(copy.path).size() / kRecordSize);
    }
    return QStringLiteral("%1  %2  %3  %4")
        .arg(copy.name, count, copy.taken.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), copy.reason);
}
