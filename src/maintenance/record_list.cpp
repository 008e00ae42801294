/*
 * Builds the text of the records list screen and its edit panel from the roster and the raw bytes
 * of the results file, and writes edits and deletions back to that file. readRecordListSource
 * gathers the school's code and name, the roster and the bytes, or a problem text instead.
 * recordListLines makes one line per record whose level is not 0, and listedRecord picks a single
 * record by number, keeping its bytes for changeListedRecord and deleteListedRecord to hand to the
 * journal functions. changedRecord checks the panel's texts and returns a refusal instead of a
 * record when they fail.
 */
#include "maintenance/record_list.h"

#include "core/environment.h"
#include "core/levels.h"
#include "core/text_values.h"
#include "results/results_journal.h"

#include <QDir>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>

namespace
{

constexpr QChar kFullWidthSpace(0x3000);
constexpr int kNameWidth = 6;
constexpr int kNamePadding = 5;

// Right-aligned in width characters. A number wider than its column is shown whole,
// never cut to its last digits: record 10000 is not record 0000.
void appendRightAligned(QString &line, QStringView text, int width)
{
    if (text.size() < width)
        line.resize(line.size() + width - text.size(), u' ');
    line.append(text);
}

// Written straight into the line: the list formats four numbers per record, and a
// text of its own for each would cost an allocation.
void appendRightAligned(QString &line, qint64 number, int width)
{
    // 24 characters hold any qint64 in decimal, sign included, so to_chars always fits.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    const qsizetype size = end - digits;
    if (size < width)
        line.resize(line.size() + width - size, u' ');
    line.append(QLatin1String(digits, size));
}

// Guards every index into the roster's arrays; a NaN fails both comparisons and counts as no
// pupil.
bool isPupilNumber(double value)
{
    return value >= 0 && value <= kMaxPupil;
}

const QString kUnchanged = QStringLiteral("記録は変えていません。");

} // namespace

int recordListGradeNumber(int birthYear, const QDate &today, double schoolYearStartMonth)
{
    return gradeNumberWithMonthShift(birthYear, schoolYearOn(today, schoolYearStartMonth), today,
                                     schoolYearStartMonth);
}

RecordListRoster recordListRoster(const QList<RosterRecord> &records, const QDate &today,
                                  double schoolYearStartMonth)
{
    RecordListRoster roster;
    roster.comboItems.reserve(records.size());
    for (const RosterRecord &record : records) {
        // The roster reading keeps only numbers 0..5000; a later line of the same number wins.
        const int number = record.number;
        roster.names[number] = trimHalfWidth(record.name);
        roster.gradeLabels[number] =
            pupilGradeLabel(recordListGradeNumber(record.birthYear, today, schoolYearStartMonth));
        roster.inRoster[number] = 1;
        roster.comboItems << QString::number(number) + QStringLiteral(" /  ") + roster.names[number];
    }
    return roster;
}

// An empty text means there is nothing to tell: no notes and no stuck mend.
QString mendsToTell()
{
    const QString path = resultsFilePath();
    const Mend mend = mendResultsFile(path);
    QStringList lines = takeMendNotes(path);
    if (mend.outcome == Mend::Outcome::Stuck)
        lines << mend.text;
    if (lines.isEmpty())
        return {};
    return QStringLiteral("成績のファイルの書きかえが途中で止まっていました。\n") + lines.join(u'\n');
}

RecordListSource readRecordListSource()
{
    const Hensuu1 &h = hensuu1();
    RecordListSource source;
    source.schoolCode = schoolCodeText(h.schoolCode);
    source.schoolName = h.schoolName;

    const RosterReading reading = readRosterFile(h.dataPathSetting + QString::fromUtf8(kRosterFileName));
    // Without a roster nothing is listed, so the results file is not read at all.
    if (!reading.fileRead()) {
        source.problem = QStringLiteral("名簿を読めないので、記録の一覧を作れません。\n%1\n%2")
                             .arg(QDir::toNativeSeparators(reading.path), reading.fileProblem());
        return source;
    }
    source.roster = recordListRoster(reading.records, env().clock->today(), h.schoolYearStartMonth);

    if (const IoStatus status = readResultsForScreen(resultsFilePath(), source.bytes); !status.ok()) {
        // The roster is kept, but with the bytes cleared the list has no records.
        source.bytes.clear();
        source.problem =
            QStringLiteral("成績のファイルを読めないので、記録の一覧を作れません。\n") + status.description;
    }
    return source;
}

namespace
{

QString lineWithDate(int n, const ResultRecord &record, const RecordListSource &source,
                     const QString &dateText)
{
    const bool known = isPupilNumber(record.pupil);
    // Unknown pupil numbers get no name and no grade, but the columns around them stay the same
    // width.
    const QString *name = known ? &source.roster.names[record.pupil] : nullptr;
    QString line;
    line.reserve(64);
    appendRightAligned(line, n, 4);
    line.append(u' ');
    line.append(dateText);
    line.append(kFullWidthSpace);
    appendRightAligned(line, recordTimeText(record.timeOfDay), 9);
    line.append(u"ﾚﾍﾞﾙ");
    // Width 0: the level is written without padding.
    appendRightAligned(line, record.level, 0);
    line.append(kFullWidthSpace);
    appendRightAligned(line, record.resultTime, 5);
    line.append(u"秒 ");
    line.append(kFullWidthSpace);
    appendRightAligned(line, record.pupil, 4);
    line.append(u' ');
    // The name followed by five full-width spaces, cut to six characters.
    const qsizetype shown = name ? std::min<qsizetype>(name->size(), kNameWidth) : 0;
    if (name)
        line.append(QStringView(*name).left(shown));
    line.resize(line.size() + std::min<qsizetype>(kNamePadding, kNameWidth - shown), kFullWidthSpace);
    line.append(u' ');
    if (known)
        line.append(source.roster.gradeLabels[record.pupil]);
    line.append(u"++");
    // Records from another school code are marked 他塾 instead of this school's name.
    line.append(record.schoolCode == source.schoolCode ? source.schoolName : QStringLiteral("他塾"));
    return line;
}

} // namespace

QString recordListLine(int n, const ResultRecord &record, const RecordListSource &source)
{
    return lineWithDate(n, record, source, recordDateText(record.date));
}

QList<RecordLine> recordListLines(const RecordListSource &source)
{
    QList<RecordLine> lines;
    const int count = recordCountOf(source.bytes);
    lines.reserve(count);
    // Records come day by day: a date's text is made once for its run of records.
    double lastDate = 0;
    // The text for date 0 is made in advance, so a first record dated 0 makes no new text.
    QString dateText = recordDateText(lastDate);
    for (int n = 1; n <= count; ++n) {
        const ResultRecord record = recordAt(source.bytes, n);
        // Skipped records still use up their number, so each line keeps its position in the file.
        if (record.level == 0)
            continue;
        // Compared bit for bit, so a date is always equal to itself, NaN included, and any other
        // bit pattern makes a new date text.
        if (std::bit_cast<quint64>(record.date) != std::bit_cast<quint64>(lastDate)) {
            lastDate = record.date;
            dateText = recordDateText(lastDate);
        }
        lines.append(RecordLine{n, lineWithDate(n, record, source, dateText)});
    }
    return lines;
}

int rowToSelect(const QList<RecordLine> &lines, int n)
{
    // Lines are in rising record order, as recordListLines appends them, so the first line at or
    // past n is found by bisection; with records 1, 2 and 5, n = 3 picks row 2.
    const auto at = std::lower_bound(lines.begin(), lines.end(), n,
                                     [](const RecordLine &line, int k) { return line.record < k; });
    if (at != lines.end())
        return static_cast<int>(at - lines.begin());
    // Past the end the last row is chosen; an empty list gives -1.
    return static_cast<int>(lines.size()) - 1;
}

std::optional<ListedRecord> listedRecord(const RecordListSource &source, int n, QString *refusal)
{
    const int count = recordCountOf(source.bytes);
    // refusal is written through without a check, so callers must pass a text to receive it.
    if (n < 1 || n > count) {
        *refusal = QStringLiteral("%1番目の記録はありません（記録は%2件です）。").arg(n).arg(count);
        return std::nullopt;
    }
    // Keeps a copy of the record's kRecordSize bytes, starting at (n - 1) * kRecordSize, next to
    // the decoded record.
    ListedRecord listed{n, source.bytes.mid(qsizetype(n - 1) * kRecordSize, kRecordSize),
                        recordAt(source.bytes, n)};
    if (listed.record.level == 0) {
        *refusal = QStringLiteral("%1番目の記録はレベルが0なので、一覧にありません。").arg(n);
        return std::nullopt;
    }
    return listed;
}

EditPanelTexts editPanelTexts(const ListedRecord &listed, const RecordListRoster &roster)
{
    const ResultRecord &record = listed.record;
    const bool known = isPupilNumber(record.pupil);
    EditPanelTexts texts;
    texts.record = QString::number(listed.n);
    texts.level = QStringLiteral("ﾚﾍﾞﾙ") + QString::number(record.level);
    texts.date = recordDateText(record.date);
    texts.gradeLabel = known ? trimHalfWidth(roster.gradeLabels[record.pupil]) : QString();
    // A timed-out 99999 stays in the box; the spinner stops at its top.
    texts.time = QString::number(record.resultTime);
    texts.spinner = std::clamp<int32_t>(record.resultTime, 0, kSpinnerTop);
    texts.pupil = QString::number(record.pupil) + QStringLiteral(" /  ") +
                  (known ? roster.names[record.pupil] : QString());
    return texts;
}

QString gradeLabelOfItem(const QString &item, const RecordListRoster &roster)
{
    // The number before the first slash, rounded; anything outside 0..kMaxPupil gives no grade.
    const double number = std::nearbyint(lenientNumber(item.section(u'/', 0, 0)));
    return isPupilNumber(number) ? trimHalfWidth(roster.gradeLabels[static_cast<int>(number)]) : QString();
}

std::optional<QString> pupilNumberOfCombo(const QString &comboText)
{
    const qsizetype slash = comboText.indexOf(u'/');
    // Without a slash the text is not of the form "number /  name"; changedRecord then refuses it.
    if (slash < 0)
        return std::nullopt;
    return comboText.left(slash);
}

RecordChange changedRecord(const ResultRecord &read, const std::optional<QString> &pupilText,
                           const QString &timeText, const RecordListRoster &roster)
{
    RecordChange change{read, {}};
    if (!pupilText) {
        change.refusal =
            QStringLiteral("生徒は「番号 /  名前」と書くか、一覧から選びなさい（「/」がありません）。") +
            kUnchanged;
        return change;
    }
    // Rounded first: what is checked is what would be stored.
    const std::optional<double> pupil = typedNumber(*pupilText);
    if (!pupil) {
        change.refusal =
            QStringLiteral("生徒の番号「%1」は数ではありません。").arg(pupilText->trimmed()) + kUnchanged;
        return change;
    }
    const double pupilNumber = std::nearbyint(*pupil);
    // Both the range and the roster are checked, so a number missing from the roster is refused
    // even when in range.
    if (!isPupilNumber(pupilNumber) || !roster.inRoster[static_cast<int>(pupilNumber)]) {
        change.refusal = QStringLiteral("生徒の番号%1は名簿にありません。").arg(pupilNumber) + kUnchanged;
        return change;
    }
    const std::optional<double> time = typedNumber(timeText);
    // The time is rounded before its range check: 12.6 is stored as 13, while -0.4 rounds to 0 and
    // passes.
    const double seconds = time ? std::nearbyint(*time) : 0;
    if (!time || seconds < 0 || seconds > kHighestEditedTime) {
        change.refusal = QStringLiteral("タイム「%1」は0から%2までの秒数ではありません。")
                             .arg(timeText.trimmed())
                             .arg(kHighestEditedTime) +
                         kUnchanged;
        return change;
    }
    // The checks above keep both values within range of the record's fields.
    change.record.pupil = static_cast<int16_t>(pupilNumber);
    change.record.resultTime = static_cast<int32_t>(seconds);
    return change;
}

EditResult changeListedRecord(const ListedRecord &listed, const std::optional<QString> &pupilText,
                              const QString &timeText, const RecordListRoster &roster)
{
    const RecordChange change = changedRecord(listed.record, pupilText, timeText, roster);
    if (!change.refusal.isEmpty())
        return {EditOutcome::Refused, change.refusal};
    // The record number and the bytes read earlier go with the change, so rewriteResultRecord can
    // rewrite that record alone.
    const IoStatus status = rewriteResultRecord(resultsFilePath(), listed.n, change.record, listed.bytes);
    if (!status.ok())
        return {EditOutcome::NotWritten, QStringLiteral("記録を変えられませんでした。") + status.description};
    return {};
}

EditResult deleteListedRecord(const ListedRecord &listed)
{
    // An empty result means success; otherwise the text joins the reason given by
    // deleteResultRecord.
    const IoStatus status = deleteResultRecord(resultsFilePath(), listed.n, listed.bytes);
    if (!status.ok())
        return {EditOutcome::NotWritten, QStringLiteral("記録を消せませんでした。") + status.description};
    return {};
}
